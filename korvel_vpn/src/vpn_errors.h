#pragma once

#include <QString>

#include <optional>
#include <stdexcept>

namespace korvel::vpn {

// A cause of a failed connect that the user can remedy on this machine, so a screen can name it
// instead of a bare failure.
struct SetupProblem {
    enum class Kind {
        // No executable core where it is expected.
        coreMissing,
        // The administrator prompt was dismissed.
        promptRefused,
        // No administrator prompt could be shown (no polkit agent, or no pkexec).
        noPromptAgent,
        // The core or a folder above it is not owned by root.
        notOwnedByRoot,
        // The core or a folder above it is writable by its group.
        writableByGroup,
        // The core or a folder above it is writable by other users.
        writableByOthers,
        // The core is not a regular file (a folder, a device, ...).
        notRegularFile,
        // The core is set-user-ID or set-group-ID.
        setIdFile,
        // The core did not answer its version flag as the proxy core does.
        notTheCore,
        // The core was no longer the file that was checked when the rights were to be given.
        changedAfterCheck,
    };

    Kind kind;
    // The core's path; for the ownership kinds, the file or folder that is wrong; for the file kinds,
    // the core's own file (without links).
    QString path;

    bool operator==(const SetupProblem&) const = default;
};

// Base of the VPN package's failures; `message()` is the text the user or the log sees.
class VpnException : public std::runtime_error {
public:
    explicit VpnException(const QString& message, std::optional<SetupProblem> problem = std::nullopt)
        : std::runtime_error(message.toStdString()), m_message(message), m_problem(std::move(problem))
    {
    }
    [[nodiscard]] const QString& message() const { return m_message; }
    // Set when the user can remedy the failure.
    [[nodiscard]] const std::optional<SetupProblem>& setupProblem() const { return m_problem; }

private:
    QString m_message;
    std::optional<SetupProblem> m_problem;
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
