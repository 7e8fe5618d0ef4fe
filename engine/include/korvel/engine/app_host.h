#pragma once

#include "korvel/engine/channel_messenger.h"

class QQmlEngine;
class QQuickItem;

namespace korvel::engine {

// What the engine offers the application library when it runs it.
class AppHost {
public:
    virtual ~AppHost() = default;

    [[nodiscard]] virtual QQmlEngine& qmlEngine() = 0;
    [[nodiscard]] virtual ChannelMessenger& messenger() = 0;
    // Installs the application's root item as the view's content, filling it.
    virtual void setRootItem(QQuickItem* item) = 0;
};

// The application library exports this C function; the engine resolves it by name.
using AppEntryPoint = void (*)(AppHost& host);
inline constexpr const char* kAppEntrySymbol = "korvelAppMain";
inline constexpr const char* kAppLibraryName = "App";

}  // namespace korvel::engine
