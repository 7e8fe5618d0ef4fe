#include "router/router.h"

#include <QUrl>

#include <algorithm>

namespace korvel {

Router::Router(InputsSource inputs, QObject* parent) : QObject(parent), m_inputs(std::move(inputs))
{
    go(QStringLiteral("/"));
}

QString Router::location() const
{
    if (!m_rootPages.isEmpty())
        return m_rootPages.last().location;
    const auto& stack = m_branches.at(m_currentBranch);
    return stack.isEmpty() ? QString() : stack.last().location;
}

Router::Resolved Router::resolve(const QString& location, const QVariant& extra) const
{
    const RedirectInputs inputs = m_inputs();
    QString current = location;
    for (int redirects = 0;; ++redirects) {
        auto match = RouteTable::match(current, extra);
        // The redirects read the path the table matched ("" is "/", "/vpn/" is "/vpn"), or a
        // spelling the table accepts would pass by the redirect of the page it shows.
        const QString path = QUrl(match ? match->pages.last().location : current).path();
        std::optional<QString> target = globalRedirect(path, inputs);
        if (target == path)
            target.reset();
        if (!target && match) {
            for (int route : match->routes) {
                target = routeRedirect(RouteTable::routes()[route].path, inputs);
                if (target == path)
                    target.reset();
                if (target)
                    break;
            }
        }
        if (!target)
            return {current, std::move(match)};
        if (redirects == kMaxRedirects)
            return {current, std::nullopt};
        current = *target;
    }
}

RoutePage Router::notFoundPage(const QString& location)
{
    return {location, QStringLiteral("_NotFound"), {{"location", location}}};
}

QList<RoutePage> Router::entries(QList<RoutePage> pages)
{
    for (RoutePage& page : pages)
        page.key = m_nextKey++;
    return pages;
}

void Router::go(const QString& location, const QVariant& extra)
{
    const Resolved resolved = resolve(location, extra);
    if (resolved.match && resolved.match->branch != kOutsideShell) {
        m_currentBranch = resolved.match->branch;
        m_branches[m_currentBranch] = entries(resolved.match->pages);
        m_rootPages.clear();
        m_inShell = true;
        m_backToShell = false;
    } else {
        m_rootPages =
            entries(resolved.match ? resolved.match->pages : QList<RoutePage>{notFoundPage(resolved.location)});
        // Full-window pages reached from the shell (a guest sent to sign in) can go back to the
        // shell's page while that page is still open.
        m_backToShell = (m_inShell || m_backToShell) && shellPageOpen();
        m_inShell = false;
    }
    emit changed();
}

void Router::push(const QString& location, const QVariant& extra)
{
    const Resolved resolved = resolve(location, extra);
    const RoutePage page =
        entries({resolved.match ? resolved.match->pages.last() : notFoundPage(resolved.location)}).constFirst();
    const bool intoBranch =
        m_inShell && m_rootPages.isEmpty() && resolved.match && resolved.match->branch == m_currentBranch;
    if (intoBranch)
        m_branches[m_currentBranch].append(page);
    else
        m_rootPages.append(page);
    emit changed();
}

bool Router::canPop() const
{
    if (!m_rootPages.isEmpty())
        return m_inShell || m_backToShell || m_rootPages.size() > 1;
    return m_branches[m_currentBranch].size() > 1;
}

void Router::pop()
{
    if (!canPop())
        return;
    if (!m_rootPages.isEmpty())
        m_rootPages.removeLast();
    else
        m_branches[m_currentBranch].removeLast();
    if (m_rootPages.isEmpty() && m_backToShell) {
        m_inShell = true;
        m_backToShell = false;
    }
    shown();
}

namespace {

qsizetype indexOf(const QList<RoutePage>& stack, quint64 key)
{
    const auto found =
        std::find_if(stack.begin(), stack.end(), [key](const RoutePage& page) { return page.key == key; });
    return found == stack.end() ? -1 : found - stack.begin();
}

}  // namespace

bool Router::isOpen(quint64 key) const
{
    return key != 0
        && (indexOf(m_rootPages, key) >= 0
            || std::any_of(m_branches.begin(), m_branches.end(),
                           [key](const QList<RoutePage>& stack) { return indexOf(stack, key) >= 0; }));
}

bool Router::close(quint64 key)
{
    // Over the shell (or in place of an open shell page) every full-window page can go; without
    // it, one must stay to be shown.
    const qsizetype firstClosable = m_inShell || m_backToShell ? 0 : 1;
    QList<RoutePage>* stack = nullptr;
    qsizetype index = indexOf(m_rootPages, key);
    if (index >= firstClosable) {
        stack = &m_rootPages;
    } else if (index < 0) {
        for (QList<RoutePage>& branch : m_branches) {
            index = indexOf(branch, key);
            if (index >= 0) {
                stack = index > 0 ? &branch : nullptr;
                break;
            }
        }
    }
    if (!stack)
        return false;
    stack->removeAt(index);
    if (m_rootPages.isEmpty() && m_backToShell) {
        m_inShell = true;
        m_backToShell = false;
    }
    shown();
    return true;
}

PageHandle Router::shownPage()
{
    const auto& stack = m_rootPages.isEmpty() ? m_branches.at(m_currentBranch) : m_rootPages;
    return stack.isEmpty() ? PageHandle() : PageHandle(*this, stack.last().key);
}

void Router::goBranch(int branch, bool initialLocation)
{
    if (branch < 0 || branch >= kShellBranchCount)
        return;
    QList<RoutePage>& stack = m_branches[branch];
    const QString first = QString::fromLatin1(kShellTabs[branch].initialLocation);
    // Back to the first page keeps that page as it was left, as every other way back does; a branch
    // that begins elsewhere (opened deeper by a link) starts again at its first page.
    if (initialLocation && !stack.isEmpty() && stack.constFirst().location == first) {
        stack.resize(1);
    } else if (initialLocation || stack.isEmpty()) {
        go(first);
        return;
    }
    m_currentBranch = branch;
    m_rootPages.clear();
    m_inShell = true;
    m_backToShell = false;
    shown();
}

void Router::signedOut()
{
    const QString before = location();
    const QString target = resolve(before, {}).location;
    // The full-window pages of the tab routes go too; the sign-in pages stay.
    m_rootPages.removeIf([](const RoutePage& page) {
        const auto match = RouteTable::match(page.location);
        return match && match->branch != kOutsideShell;
    });
    for (QList<RoutePage>& stack : m_branches)
        stack.clear();
    // A tab whose first page is closed to guests gives way to the VPN tab, as at first start.
    QString first = QString::fromLatin1(kShellTabs[m_currentBranch].initialLocation);
    if (resolve(first, {}).location != first) {
        m_currentBranch = int(ShellBranch::Vpn);
        first = QString::fromLatin1(kShellTabs[m_currentBranch].initialLocation);
    }
    m_branches[m_currentBranch] = entries(RouteTable::match(first)->pages);
    if (m_rootPages.isEmpty()) {
        m_inShell = true;
        m_backToShell = false;
    }
    // Where the user was goes through the redirects: from a page closed to guests to the welcome
    // screen, which can go back to the shell.
    if (target != before)
        go(target);
    else
        shown();
}

bool Router::shellPageOpen() const
{
    const auto& stack = m_branches.at(m_currentBranch);
    return !stack.isEmpty() && resolve(stack.last().location, {}).location == stack.last().location;
}

void Router::shown()
{
    if (!followRedirect())
        emit changed();
}

bool Router::followRedirect()
{
    const QString current = location();
    const Resolved resolved = resolve(current, {});
    if (resolved.location == current)
        return false;
    go(resolved.location);
    return true;
}

void Router::refresh()
{
    followRedirect();
}

}  // namespace korvel
