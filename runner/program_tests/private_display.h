#pragma once

#include "desktop_helper.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>

namespace korvel::runner {

// An X display of the test's own (Xvfb), on a number that no other test of this user's holds from
// before it starts until after its server has ended and cleaned up its sockets: a number is taken
// by an exclusive lock on a file of its own, released only once the server is reaped, so that a
// display starting while another ends never meets that one's sockets. A number that a display of
// someone else's holds is passed over. It counts as started once a client has connected to it.
class PrivateDisplay final {
public:
    explicit PrivateDisplay(const QProcessEnvironment& environment, const QStringList& arguments = {});
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // ":N" once a client has connected to it; empty when it could not be started.
    [[nodiscard]] const QString& name() const { return m_name; }
    // What failed, when it could not be started.
    [[nodiscard]] const QString& problem() const { return m_problem; }
    // For a failure's message: whether its server still runs, and what it wrote to its error output.
    [[nodiscard]] std::string state() const;

private:
    void release();

    int m_lock = -1;
    std::unique_ptr<DesktopHelper> m_server;
    QString m_name;
    QString m_problem;
};

}  // namespace korvel::runner
