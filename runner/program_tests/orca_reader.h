#pragma once

#include "private_desktop.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace korvel::runner {

// Orca, Debian's screen reader, on a private desktop with its default settings (its settings
// folder is the desktop's empty home), speaking to no synthesizer: it logs what it says all the
// same, and what it says is read from that log, line by line as it comes.
class OrcaReader final {
public:
    // What Orca did, in order: said something, echoed a key, or moved its focus to an object
    // (its text then "[role | name]").
    struct Heard {
        enum Kind { Speech, KeyEcho, Focus } kind;
        QString text;
    };

    explicit OrcaReader(const PrivateDesktop& desktop);

    // Whether it runs and has said that it does.
    [[nodiscard]] bool ready();
    // The position in what it did that the next thing it does takes; `since` reads from there.
    [[nodiscard]] int mark();
    // What it did from `mark` on, of `kind`.
    [[nodiscard]] QStringList since(int mark, Heard::Kind kind);
    // Runs the loop until it has done something of `kind` since `mark` that holds `text`, or the
    // guard has passed; whether it did.
    bool waitFor(int mark, Heard::Kind kind, const QString& text, int guardMs = 20000);

private:
    void read();

    QString m_logPath;
    std::unique_ptr<DesktopHelper> m_process;
    QFile m_log;
    QByteArray m_partial;
    // A speech line whose words go on over the lines after it (a notice of several lines).
    QString m_speaking;
    std::vector<Heard> m_heard;
};

}  // namespace korvel::runner
