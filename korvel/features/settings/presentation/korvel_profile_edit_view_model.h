#pragma once

#include "errors.h"
#include "models/profile_models.h"
#include "router/page_handle.h"
#include "state/provider_container.h"
#include "ui/korvel/primitives/async_state.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace korvel {

// Wire key → message, in the order the form shows the fields.
using FieldErrors = WireFields;

// The on-device checks of the changed fields: lengths, the two names, the country code and the
// phone number; a later rule replaces an earlier message for the same key.
[[nodiscard]] FieldErrors validateProfileChanges(const WireFields& changes);
// The field a refusal names: the first of its per-field messages, if any.
[[nodiscard]] std::optional<QString> fieldFromProblem(const Problem& problem);
// What the screen says about a refusal, by its status.
[[nodiscard]] QString profileErrorText(const Problem& problem);
// The form's profile: the initial e-mail and the eleven fields, each trimmed.
[[nodiscard]] Profile editedProfile(const Profile& initial, const WireFields& texts);

// Profile editing: the form over the loaded profile, on-device checks, the save of the changed
// fields only, and the back end's refusals as texts (under the field they name, and in a snackbar).
class KorvelProfileEditViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the router for the profile route")
    Q_DISABLE_COPY_MOVE(KorvelProfileEditViewModel)
    Q_PROPERTY(korvel::ui::AsyncState state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString email READ email NOTIFY formChanged)
    // One map per field: key, label, hint, value, error, phone.
    Q_PROPERTY(QVariantList fields READ fields NOTIFY formChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)

public:
    KorvelProfileEditViewModel(ProviderContainer& container, PageHandle page, QObject* parent = nullptr);
    ~KorvelProfileEditViewModel() override;

    [[nodiscard]] ui::AsyncState state() const;
    [[nodiscard]] QString email() const;
    [[nodiscard]] QVariantList fields() const;
    [[nodiscard]] bool saving() const { return m_saving; }
    [[nodiscard]] const FieldErrors& errors() const { return m_errors; }

    Q_INVOKABLE void back();
    Q_INVOKABLE void retry();
    // The text of one field as the user typed it.
    Q_INVOKABLE void setField(const QString& key, const QString& text);
    Q_INVOKABLE void save();

signals:
    void stateChanged();
    void formChanged();
    void savingChanged();

private:
    void saved(std::exception_ptr error);
    void setSaving(bool saving);
    void leave();

    ProviderContainer& m_container;
    PageHandle m_page;
    AsyncValue<Profile> m_profile;
    ProviderSubscription m_subscription;
    std::optional<Profile> m_initial;
    WireFields m_texts;
    FieldErrors m_errors;
    bool m_saving = false;
};

}  // namespace korvel
