#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace korvel {

class MagicLinkAuthClient;
class MagicLinkSession;

// The location of the sign-in link route for `token`. The token is percent-encoded, so "&", "#"
// or "%" inside it stay part of the token instead of changing the route.
[[nodiscard]] QString magicLinkVerifyLocation(const QString& token);

// The sign-in link verification screen: exchanges the link's token for the signed-in bundle,
// signs the session in, then goes home; or shows the failure with a way back to the welcome
// screen. Verification starts when the view model is made. The page takes its texts from the
// catalogue group "auth.verify" by stage.
class MagicLinkVerifyViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the router for the sign-in link route")
    Q_DISABLE_COPY_MOVE(MagicLinkVerifyViewModel)
    Q_PROPERTY(Stage stage READ stage NOTIFY stageChanged)

public:
    enum class Stage { Pending, Success, Failure };
    Q_ENUM(Stage)

    static constexpr char kHomeLocation[] = "/home";
    static constexpr char kWelcomeLocation[] = "/onboard/welcome";

    // Replaces the current location (the router's go).
    using Navigate = std::function<void(const QString& location)>;

    MagicLinkVerifyViewModel(QString token, MagicLinkSession& session, MagicLinkAuthClient& client, Navigate navigate,
                             QObject* parent = nullptr);

    [[nodiscard]] Stage stage() const { return m_stage; }
    [[nodiscard]] const QString& token() const { return m_token; }

    // The success stage has been drawn: go home, once.
    Q_INVOKABLE void successShown();
    Q_INVOKABLE void backToSignIn();

signals:
    void stageChanged();

private:
    void verify(MagicLinkSession& session, MagicLinkAuthClient& client);
    void setStage(Stage stage);

    QString m_token;
    Navigate m_navigate;
    Stage m_stage = Stage::Pending;
    bool m_wentHome = false;
};

}  // namespace korvel
