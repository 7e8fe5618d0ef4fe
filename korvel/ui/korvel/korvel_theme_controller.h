#pragma once

#include "ui/korvel/korvel_enums.h"

#include "platform/preferences_store.h"
#include "state/provider_container.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace korvel::ui {

// The appearance preferences. The default (system, technical) stands in until they are loaded.
struct KorvelPrefs {
    KorvelMode mode = KorvelMode::system;
    KorvelTone tone = KorvelTone::technical;

    // Reads the stored texts; a missing or unknown value (compared exactly) takes the default.
    [[nodiscard]] static KorvelPrefs fromStored(const std::optional<QString>& mode, const std::optional<QString>& tone);
    [[nodiscard]] KorvelPrefs copyWith(KorvelMode newMode) const { return {newMode, tone}; }

    friend bool operator==(const KorvelPrefs&, const KorvelPrefs&) = default;
};

// Loads the appearance preferences and changes the mode. One controller serves the whole run;
// its value stays unset (loading) until `build` has read the store.
class KorvelThemeController final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The app root creates the theme controller over its preferences store")
    Q_DISABLE_COPY_MOVE(KorvelThemeController)

public:
    static constexpr const char* kModeKey = "korvel.theme.mode";
    // Only ever read: nothing in the app writes the tone.
    static constexpr const char* kToneKey = "korvel.theme.tone";

    explicit KorvelThemeController(PreferencesStore& store, QObject* parent = nullptr);

    [[nodiscard]] const std::optional<KorvelPrefs>& value() const { return m_value; }
    // The loaded preferences, or the default while they are not loaded.
    [[nodiscard]] KorvelPrefs prefs() const { return m_value.value_or(KorvelPrefs{}); }

    QCoro::Task<KorvelPrefs> build();
    // Switches at once, then stores the mode; a failed write reaches the caller and leaves the
    // new mode in force.
    QCoro::Task<> setMode(KorvelMode mode);

signals:
    void valueChanged();

private:
    PreferencesStore& m_store;
    std::optional<KorvelPrefs> m_value;
};

// The run's controller, over the preferences store.
extern const Provider<std::shared_ptr<KorvelThemeController>> korvelThemeControllerProvider;
// The appearance preferences: loaded on first use, then following every change of the mode.
extern const AsyncProvider<KorvelPrefs> korvelThemeProvider;

}  // namespace korvel::ui
