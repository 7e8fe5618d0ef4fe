#pragma once

#include <QList>
#include <QString>
#include <QUrlQuery>
#include <QVariantMap>

#include <array>
#include <functional>
#include <optional>

namespace korvel {

// The tab branches of the shell, in tab order.
enum class ShellBranch { Vpn = 0, Esim = 1, Affiliate = 2, Settings = 3 };
inline constexpr int kShellBranchCount = 4;
inline constexpr int kOutsideShell = -1;

// One tab of the shell: its icon, its label (a fixed English text) and its branch's first page.
struct ShellTab {
    const char* icon;
    const char* label;
    const char* initialLocation;
};

// The tabs, in branch order.
inline constexpr std::array<ShellTab, kShellBranchCount> kShellTabs{{
    {"shield", "VPN", "/home"},
    {"sim", "eSIM", "/esim"},
    {"share", "Affiliate", "/affiliate"},
    {"more", "More", "/more"},
}};

// What a matched route offers its screen: the named path parameters, the query and the
// navigation's extra value.
struct RouteInputs {
    QVariantMap params;
    QUrlQuery query;
    QVariant extra;
};

// How a route turns what it matched into its screen's arguments; none makes the location not
// found (a path parameter that is not what the route takes).
using RouteArguments = std::function<std::optional<QVariantMap>(const RouteInputs&)>;

// The argument rules of the route table.
namespace args {
// The named path parameters as they were written.
[[nodiscard]] RouteArguments pathParameters();
// Parameter `name` as a decimal int; not found when it is anything else.
[[nodiscard]] RouteArguments integer(const QString& name);
// As integer(), but an empty parameter gives no argument: the screen shows that it has nothing
// to show.
[[nodiscard]] RouteArguments integerOrNone(const QString& name);
// The query item `name`, decoded (empty when absent).
[[nodiscard]] RouteArguments query(const QString& name);
// Parameter `param` under the argument name `name`, beside the fixed values `fixed`.
[[nodiscard]] RouteArguments renamed(const QString& param, const QString& name, QVariantMap fixed = {});
// The navigation's extra value under `name` when it is text, else none, beside parameter `param`
// as a decimal int.
[[nodiscard]] RouteArguments integerWithExtraText(const QString& param, const QString& name);
}  // namespace args

// One registered route. `path` is the full pattern ("/esim/owned/:iccid"); `screen` the id of the
// screen it builds; `parent` indexes the route it is registered under, or -1.
struct RouteDefinition {
    QString path;
    QString screen;
    int branch = kOutsideShell;
    int parent = -1;
    RouteArguments arguments;
};

// One page of a resolved location: the screen to build and the values the router passes it.
struct RoutePage {
    QString location;
    QString screen;
    QVariantMap arguments;
    // The router's name for this entry on its stacks, unique for the run; 0 until the router puts
    // the page on a stack.
    quint64 key = 0;

    friend bool operator==(const RoutePage&, const RoutePage&) = default;
};

// A location matched against the table: its pages from the outermost route inwards.
struct RouteMatch {
    QList<int> routes;
    QList<RoutePage> pages;
    int branch = kOutsideShell;
};

// The application's route table, in registration order.
class RouteTable final {
public:
    [[nodiscard]] static const QList<RouteDefinition>& routes();

    // The pages a location builds, or none when no route matches (or a parameter is not what its
    // route takes). `extra` is the navigation's extra value, handed to the screens that take one.
    // Path segments are matched, and parameters handed on, percent-decoded.
    [[nodiscard]] static std::optional<RouteMatch> match(const QString& location, const QVariant& extra = {});

    // The location of the route `pattern` ("/mail/messages/:id") with its parameters taken from
    // `params`, each percent-encoded: an id holding "/", "?", "#" or "%" stays the one segment it
    // was, and match() gives it back as it was.
    [[nodiscard]] static QString location(const QString& pattern, const QVariantMap& params);
};

}  // namespace korvel
