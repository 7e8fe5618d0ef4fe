#pragma once

#include <QString>

#include <stdexcept>

namespace korvel::vpn {

// Base of the VPN package's failures; `message()` is the text the user or the log sees.
class VpnException : public std::runtime_error {
public:
    explicit VpnException(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    [[nodiscard]] const QString& message() const { return m_message; }

private:
    QString m_message;
};

// A share link (or what it converts into) cannot be used: the engine shows "Server link is invalid".
class FormatException final : public VpnException {
public:
    using VpnException::VpnException;
};

// An operation is not possible in the current state (privilege denied, core not ready, ...).
class StateException final : public VpnException {
public:
    using VpnException::VpnException;
};

// A child process could not be started.
class ProcessException final : public VpnException {
public:
    using VpnException::VpnException;
};

// A file or folder could not be created or written.
class FileException final : public VpnException {
public:
    using VpnException::VpnException;
};

}  // namespace korvel::vpn
