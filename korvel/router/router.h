#pragma once

#include "router/page_handle.h"
#include "router/redirects.h"
#include "router/route_table.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <functional>

namespace korvel {

// The application's router: resolves locations through the redirects, keeps one page stack per
// tab branch (each branch keeps its pages while another is shown) and a stack of full-window
// pages over the shell. Every entry it puts on a stack gets a key of its own, which the view keeps
// its page under until the entry leaves the stack. It holds no screen state.
class Router final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The app root makes the router")
    Q_PROPERTY(QString location READ location NOTIFY changed)
    Q_PROPERTY(bool canPop READ canPop NOTIFY changed)
    Q_PROPERTY(int currentBranch READ currentBranch NOTIFY changed)
    Q_PROPERTY(bool shellVisible READ shellVisible NOTIFY changed)

public:
    using InputsSource = std::function<RedirectInputs()>;
    static constexpr int kMaxRedirects = 5;

    explicit Router(InputsSource inputs, QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(Router)

    [[nodiscard]] QString location() const;
    [[nodiscard]] int currentBranch() const { return m_currentBranch; }
    [[nodiscard]] bool shellVisible() const { return m_inShell; }
    [[nodiscard]] const QList<RoutePage>& rootStack() const { return m_rootPages; }
    [[nodiscard]] const QList<RoutePage>& branchStack(int branch) const { return m_branches.at(branch); }

    // Replaces what is shown with the pages of `location`.
    Q_INVOKABLE void go(const QString& location, const QVariant& extra = {});
    // Shows `location`'s page on top of the current one.
    Q_INVOKABLE void push(const QString& location, const QVariant& extra = {});
    // Takes the top page off the stack that shows.
    Q_INVOKABLE void pop();
    // Whether pop() would show another page.
    [[nodiscard]] bool canPop() const;
    // Whether the entry `key` is on one of the stacks.
    [[nodiscard]] bool isOpen(quint64 key) const;
    // Takes the entry `key` off its stack, wherever it is, shown or not; false when it is on none
    // or is the first page of its stack.
    bool close(quint64 key);
    // The handle of the page that shows now.
    [[nodiscard]] PageHandle shownPage();
    // Shows a branch where it was left, or back at its first page when `initialLocation` is set
    // (the pages above it close; the first page stays as it was), or at its first page when it was
    // never shown. A saved page that the redirects no longer allow is left for where they send.
    Q_INVOKABLE void goBranch(int branch, bool initialLocation = false);
    // The user signed out: every page of the tab routes closes, with its view model, timers and
    // pending loads, so nothing the next account does reaches an id of the last one; the current
    // tab starts again at its first page (the VPN tab's when the guest may not see that one), the
    // others when next shown, and the location goes through the redirects.
    void signedOut();

    // Resolves the current location again; the sign-in state changed.
    void refresh();

signals:
    void changed();

private:
    struct Resolved {
        QString location;
        std::optional<RouteMatch> match;
    };
    [[nodiscard]] Resolved resolve(const QString& location, const QVariant& extra) const;
    [[nodiscard]] static RoutePage notFoundPage(const QString& location);
    // `pages` with fresh entry keys.
    [[nodiscard]] QList<RoutePage> entries(QList<RoutePage> pages);
    // What is shown changed without a resolve (a tab re-shown, a page popped): the redirects
    // still apply to it.
    void shown();
    // The current branch's top page is one the redirects leave in place.
    [[nodiscard]] bool shellPageOpen() const;
    // Goes where the redirects send the current location; false when they leave it.
    bool followRedirect();

    InputsSource m_inputs;
    std::array<QList<RoutePage>, kShellBranchCount> m_branches;
    QList<RoutePage> m_rootPages;
    int m_currentBranch = int(ShellBranch::Vpn);
    quint64 m_nextKey = 1;
    bool m_inShell = false;
    // The full-window pages replaced the shell's, which pop() shows again.
    bool m_backToShell = false;
};

}  // namespace korvel
