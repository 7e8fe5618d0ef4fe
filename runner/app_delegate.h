#pragma once

class QGuiApplication;

namespace korvel::runner {

// The application object's two answers.
class AppDelegate final {
public:
    [[nodiscard]] static bool shouldTerminateAfterLastWindowClosed() { return true; }
    // Window state is never restored from storage that is not secured.
    [[nodiscard]] static bool supportsSecureRestorableState() { return true; }

    static void apply(QGuiApplication& application);
};

}  // namespace korvel::runner
