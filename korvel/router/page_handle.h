#pragma once

#include <QPointer>
#include <QString>

namespace korvel {

class Router;

// A page's own entry on the router's stacks, handed to its view model, so that the view model
// leaves its own page and no other: a send that finishes after the user has switched tabs closes
// the composer it came from, not the page on top of another tab. Once the page is gone, the
// handle does nothing. A default handle names no page (one shown outside the router).
class PageHandle final {
public:
    PageHandle() = default;
    PageHandle(Router& router, quint64 key);

    // Whether the page is still on one of the router's stacks.
    [[nodiscard]] bool isOpen() const;
    // Takes the page off its stack; the page below it shows again as it was left. Nothing when
    // the page is gone, or when it is the first page of its stack (a tab always shows one).
    void close() const;
    // The page's back control: closes it, or goes to `fallback` when it is the first page of its
    // stack (reached by a link rather than from another page). Nothing once the page is gone.
    void back(const QString& fallback) const;

private:
    QPointer<Router> m_router;
    quint64 m_key = 0;
};

}  // namespace korvel
