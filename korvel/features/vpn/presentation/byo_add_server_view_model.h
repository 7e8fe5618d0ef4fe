#pragma once

#include "platform/secret_clipboard.h"
#include "router/page_handle.h"
#include "state/provider_container.h"
#include "ui/korvel/primitives/copy_feedback.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace korvel {

class Clock;
class Router;

// The base an install command names: "https://host[:port]" of the API's base address. The user
// pastes the command into a root shell, so none unless the base is https with a plain host name
// or IPv4 address.
[[nodiscard]] std::optional<QString> byoEnrollmentBase(const QUrl& apiBase);
// Whether an enrolment token can stand in that command: 1 to 512 characters of letters, digits,
// ".", "_" and "-" that does not begin with "-".
[[nodiscard]] bool isSafeEnrollmentToken(const QString& token);
// The install command for an enrolment token:
// "curl -fsSL https://host[:port]/node.sh | sudo bash -s -- --token <token>"; none unless both
// the base and the token are safe.
[[nodiscard]] std::optional<QString> byoEnrollmentCommand(const QUrl& apiBase, const QString& token);

// The whole minutes from `now` until `expiresAt`, towards zero, never below 0.
[[nodiscard]] qint64 minutesUntil(const QDateTime& expiresAt, const QDateTime& now);

// The enrolment of a machine of the user's own: names the node, has the back end create it and
// shows the one-time install command with its token. Nothing of it is kept after the screen closes.
class ByoAddServerViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the router for the enrolment routes")
    Q_DISABLE_COPY_MOVE(ByoAddServerViewModel)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString command READ command NOTIFY changed)
    Q_PROPERTY(QString expiryNote READ expiryNote NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)

public:
    static constexpr int kCopiedMs = 1600;
    static inline const QString kBlankName = QStringLiteral("先给节点起个名字。");
    static inline const QString kFailed = QStringLiteral("生成失败，请确认已登录后重试。");
    static inline const QString kUnsafeBase =
        QStringLiteral("当前 API 地址无法生成安全的安装命令（需要 https 和普通主机名）。");
    static inline const QString kUnsafeToken =
        QStringLiteral("服务器返回的令牌格式异常，未生成安装命令。节点已创建，可在 My servers 中删除。");

    ByoAddServerViewModel(ProviderContainer& container, Router& router, PageHandle page, QObject* parent = nullptr);
    ~ByoAddServerViewModel() override;

    [[nodiscard]] const QString& name() const { return m_name; }
    void setName(const QString& name);
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] const QString& command() const { return m_command; }
    [[nodiscard]] const QString& expiryNote() const { return m_expiryNote; }
    [[nodiscard]] const QString& error() const { return m_error; }
    [[nodiscard]] bool copied() const { return m_copyFeedback.copied(); }

    Q_INVOKABLE void back();
    Q_INVOKABLE void generate();
    // Puts the command on the secret clipboard; `copied` holds for 1.6 seconds after the first of
    // quick taps.
    Q_INVOKABLE void copy();
    Q_INVOKABLE void done();

signals:
    void nameChanged();
    void changed();
    void copiedChanged();

private:
    // The command and its note, or the error text.
    struct Outcome {
        QString command;
        QString expiryNote;
        QString error;
    };
    [[nodiscard]] static QCoro::Task<Outcome> create(ProviderContainer& container, QString name, QString base,
                                                     std::shared_ptr<Clock> clock);

    ProviderContainer& m_container;
    Router& m_router;
    PageHandle m_page;
    std::shared_ptr<Clock> m_clock;
    QString m_name = QStringLiteral("My Korvel node");
    bool m_busy = false;
    QString m_command;
    QString m_expiryNote;
    QString m_error;
    // Taken off the clipboard when the screen closes.
    CopiedSecret m_copiedCommand;
    ui::CopyFeedback m_copyFeedback;
};

}  // namespace korvel
