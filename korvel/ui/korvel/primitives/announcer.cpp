#include "ui/korvel/primitives/announcer.h"

#include "ui/korvel/primitives/accessible_events.h"
#include "ui/korvel/primitives/on_app_clock.h"

#include <QQmlEngine>

#include <algorithm>

namespace korvel::ui {
namespace {

constexpr const char* kInstalledAnnouncer = "korvelAnnouncer";

}  // namespace

Announcer::Announcer(Clock& clock, TreeEvents treeEvents, QObject* parent)
    : QObject(parent), m_clock(clock), m_treeEvents(treeEvents ? treeEvents : &accessibleEventsRaised)
{
    // The tree's settling is told by the events it raises.
    relayAccessibleEvents();
}

Announcer::~Announcer() = default;

Announcer* Announcer::create(QQmlEngine* qmlEngine, QJSEngine* jsEngine)
{
    Q_UNUSED(jsEngine)
    if (auto* installed = qvariant_cast<Announcer*>(qmlEngine->property(kInstalledAnnouncer)))
        return installed;
    // Pages loaded without the app root (tests, the design gallery) get one of their own.
    return new Announcer(Clock::system(), nullptr, qmlEngine);
}

void Announcer::install(QQmlEngine& engine, Announcer& announcer)
{
    // The container owns it; the engine must not delete it.
    QQmlEngine::setObjectOwnership(&announcer, QQmlEngine::CppOwnership);
    engine.setProperty(kInstalledAnnouncer, QVariant::fromValue(&announcer));
}

Duration Announcer::speakingTime(const QString& notice)
{
    // Its role first ("notification"), then about fourteen characters a second.
    return std::min(Duration(1000 + 70 * notice.size()), Duration(10000));
}

void Announcer::say(const QString& text)
{
    if (text.isEmpty())
        return;
    m_text = text;
    ++m_serial;
    emit said();
    if (!m_pending.contains(text))
        m_pending.append(text);
    if (!m_timer)
        waitForTheTree();
}

void Announcer::waitForTheTree()
{
    m_waitingSince = m_clock.now();
    m_eventsBefore = m_eventsSeen = m_treeEvents();
    m_timer = m_clock.singleShot(kSettle, [this] { sayOnceSettled(); });
}

void Announcer::sayOnceSettled()
{
    const quint64 raised = m_treeEvents();
    const Duration waited = std::chrono::duration_cast<Duration>(m_clock.now() - m_waitingSince);
    const bool settled = raised == m_eventsSeen && waited >= kPerEvent * qint64(raised - m_eventsBefore);
    // A tree that never settles (figures that change every frame) is said over.
    if (!settled && waited < kLongestWait) {
        m_eventsSeen = raised;
        m_timer = m_clock.singleShot(kSettle, [this] { sayOnceSettled(); });
        return;
    }
    sayPending();
}

void Announcer::sayPending()
{
    m_notice = m_pending.join(QLatin1Char('\n'));
    m_pending.clear();
    m_timer = m_clock.singleShot(speakingTime(m_notice), [this] { endNotice(); });
    emit noticeChanged();
}

void Announcer::endNotice()
{
    m_notice.clear();
    m_timer.reset();
    emit noticeChanged();
    if (!m_pending.isEmpty())
        waitForTheTree();
}

}  // namespace korvel::ui

namespace korvel {

const Provider<std::shared_ptr<ui::Announcer>> announcerProvider{QStringLiteral("announcerProvider"),
                                                                 &ui::madeOnAppClock<ui::Announcer>};

}  // namespace korvel
