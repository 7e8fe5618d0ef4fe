import QtQuick
import Korvel

// The page at "/" while the sign-in state is still being restored.
SplashFrame {
    property var route

    accent: KorvelThemeProvider.tokens.accent
}
