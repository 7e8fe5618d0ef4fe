#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace korvel::runner {

// One running program per user. Two copies side by side would each run an engine over the one
// core work folder and the one preferences file and overwrite each other; so the first start
// listens on a local socket in the user's runtime directory, and a later start hands over to it
// (the running one raises its window) and exits. The later start passes on the activation token
// that the desktop's launcher gave it (XDG_ACTIVATION_TOKEN), without which a Wayland desktop lets
// no other window take the focus.
//
//     SingleInstance instance(SingleInstance::defaultPath());
//     if (instance.claim() == SingleInstance::Claim::handedOver)
//         return 0;
//     QObject::connect(&instance, &SingleInstance::raiseRequested, window, ...);
class SingleInstance final : public QObject {
    Q_OBJECT

public:
    enum class Claim { first, handedOver, failed };

    explicit SingleInstance(QString socketPath, QObject* parent = nullptr);

    // "korvel-<uid>.instance" in the user's runtime directory.
    [[nodiscard]] static QString defaultPath();

    // Hands over to a running instance, or else becomes the running one. A socket left by a
    // program that died is replaced. `failed` when neither works (the program then runs alone,
    // as it did before this guard).
    [[nodiscard]] Claim claim();

Q_SIGNALS:
    // A later start handed over to this one, with its activation token (empty when it had none).
    void raiseRequested(const QString& activationToken);

private:
    [[nodiscard]] bool handOver(const QByteArray& request) const;
    void onConnection();

    QString m_path;
    QLocalServer m_server;
};

}  // namespace korvel::runner
