#include "orca_reader.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>

#include <utility>

namespace korvel::runner {
namespace {

// Starts Orca as its own launcher does, with two differences: its debug log is written line by
// line (the launcher's --debug-file holds 8 KiB back), and it does not look for other Orcas of
// this user, which would make it give way to (or end) another desktop's Orca on the same machine.
constexpr char kLauncher[] = R"(import sys
from orca import debug
debug.debugLevel = debug.LEVEL_ALL
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(sys.argv[1], "w", buffering=1)
from orca import orca
manager = orca.getSettingsManager()
manager.activate(None, {})
sys.path.insert(0, manager.getPrefsDir())
sys.exit(orca.main())
)";

// The interpreter of Orca's launcher, which finds Orca's modules.
QString orcaInterpreter()
{
    QFile launcher(QStandardPaths::findExecutable(QStringLiteral("orca")));
    if (!launcher.open(QIODevice::ReadOnly))
        return {};
    const QByteArray first = launcher.readLine().trimmed();
    return first.startsWith("#!") ? QString::fromLocal8Bit(first.mid(2)).section(u' ', 0, 0) : QString();
}

}  // namespace

OrcaReader::OrcaReader(const PrivateDesktop& desktop)
    : m_logPath(QDir(desktop.home()).filePath(QStringLiteral("orca.log"))), m_log(m_logPath)
{
    QProcessEnvironment environment = desktop.environment();
    // Orca's speech client would start a speech server that outlives the desktop: it finds none.
    environment.insert(QStringLiteral("SPEECHD_CMD"), QDir(desktop.home()).filePath(QStringLiteral("no-speech")));
    m_process = std::make_unique<DesktopHelper>(
        orcaInterpreter(), QStringList{QStringLiteral("-c"), QString::fromLatin1(kLauncher), m_logPath}, environment);
}

bool OrcaReader::ready()
{
    return m_process->started() && waitFor(0, Heard::Speech, QStringLiteral("Screen reader on"), 30000);
}

int OrcaReader::mark()
{
    read();
    return int(m_heard.size());
}

QStringList OrcaReader::since(int mark, Heard::Kind kind)
{
    read();
    QStringList texts;
    for (std::size_t i = std::size_t(mark); i < m_heard.size(); ++i) {
        if (m_heard[i].kind == kind)
            texts << m_heard[i].text;
    }
    return texts;
}

bool OrcaReader::waitFor(int mark, Heard::Kind kind, const QString& text, int guardMs)
{
    return until([&] { return !since(mark, kind).filter(text).isEmpty(); }, guardMs);
}

void OrcaReader::read()
{
    // Its speech: "SPEECH OUTPUT: 'words'" and the voice; a key's echo has a space before it.
    static const QRegularExpression speech(QStringLiteral("SPEECH OUTPUT: '(.*?)'( voice=\\w+)?( ?)\\[?\\{'"),
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression focus(
        QStringLiteral("ORCA: Changing locusOfFocus from .* to (\\[.*\\])\\. Notify"));
    if (!m_log.isOpen() && !m_log.open(QIODevice::ReadOnly))
        return;
    m_partial += m_log.readAll();
    qsizetype end = 0;
    while ((end = m_partial.indexOf('\n')) >= 0) {
        QString line = QString::fromUtf8(m_partial.left(end));
        m_partial.remove(0, end + 1);
        if (!m_speaking.isEmpty())
            line = std::exchange(m_speaking, {}) + u'\n' + line;
        if (line.contains(QLatin1String("SPEECH OUTPUT: '")) && !speech.match(line).hasMatch()) {
            m_speaking = line;
            continue;
        }
        if (const QRegularExpressionMatch said = speech.match(line); said.hasMatch())
            m_heard.push_back({said.captured(3).isEmpty() ? Heard::Speech : Heard::KeyEcho, said.captured(1)});
        else if (const QRegularExpressionMatch moved = focus.match(line); moved.hasMatch())
            m_heard.push_back({Heard::Focus, moved.captured(1)});
    }
}

}  // namespace korvel::runner
