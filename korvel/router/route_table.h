#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QUrlQuery>
#include <QVariantMap>

#include <optional>

namespace korvel {

// The tab branches of the shell, in tab order.
enum class ShellBranch { Vpn = 0, Esim = 1, Affiliate = 2, Settings = 3 };
inline constexpr int kShellBranchCount = 4;
inline constexpr int kOutsideShell = -1;

// How a path parameter becomes a screen argument.
enum class ParamParse { Text, Strict, Lenient };

// One registered route. `path` is the full pattern ("/esim/owned/:iccid"); `parent` indexes the
// route it is registered under, or -1.
struct RouteDefinition {
    QString path;
    QString screen;
    int branch = kOutsideShell;
    int parent = -1;
    ParamParse parse = ParamParse::Text;
};

// One page of a resolved location: the screen to build and the values the router passes it.
struct RoutePage {
    QString location;
    QString screen;
    QVariantMap arguments;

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
    [[nodiscard]] static QString initialLocation(ShellBranch branch);
    // The QML page that builds a screen: the router owns this mapping.
    [[nodiscard]] static QUrl pageUrl(const QString& screen);

    // The pages a location builds, or none when no route matches (or a strict parameter is not
    // a number). `extra` is the navigation's extra value, handed to the screens that take one.
    [[nodiscard]] static std::optional<RouteMatch> match(const QString& location, const QVariant& extra = {});
};

}  // namespace korvel
