#include "ui/korvel/primitives/snackbar_queue.h"

#include "ui/korvel/primitives/on_app_clock.h"

#include <QQmlEngine>

namespace korvel::ui {
namespace {

constexpr const char* kEngineProperty = "korvelSnackbarQueue";

}  // namespace

SnackbarQueue::SnackbarQueue(Clock& clock, QObject* parent) : QObject(parent), m_clock(clock) {}

SnackbarQueue::~SnackbarQueue() = default;

SnackbarQueue* SnackbarQueue::create(QQmlEngine* qmlEngine, QJSEngine* jsEngine)
{
    Q_UNUSED(jsEngine)
    if (auto* installed = qvariant_cast<SnackbarQueue*>(qmlEngine->property(kEngineProperty)))
        return installed;
    // Pages loaded without the app root (tests, the design gallery) get one of their own.
    return new SnackbarQueue(Clock::system(), qmlEngine);
}

void SnackbarQueue::install(QQmlEngine& engine, SnackbarQueue& queue)
{
    // The container owns the queue; the engine must not delete it.
    QQmlEngine::setObjectOwnership(&queue, QQmlEngine::CppOwnership);
    engine.setProperty(kEngineProperty, QVariant::fromValue(&queue));
}

void SnackbarQueue::show(const QString& text, int durationMs)
{
    show(text, SnackbarAction{}, durationMs);
}

void SnackbarQueue::show(const QString& text, SnackbarAction action, int durationMs)
{
    if (text.isEmpty() || durationMs <= 0)
        return;
    m_queue.push_back({text, Duration(durationMs), std::move(action)});
    emit pendingChanged();
    if (!m_showing)
        showNext();
}

void SnackbarQueue::triggerAction()
{
    if (!m_showing || !m_current.action.run)
        return;
    const std::function<void()> run = m_current.action.run;
    hideCurrent();
    run();
}

void SnackbarQueue::hideCurrent()
{
    if (!m_showing)
        return;
    m_timer.reset();
    m_showing = false;
    showNext();
    if (!m_showing)
        emit currentChanged();
}

void SnackbarQueue::showNext()
{
    if (m_queue.empty())
        return;
    m_current = std::move(m_queue.front());
    m_queue.pop_front();
    m_showing = true;
    timeCurrent();
    emit pendingChanged();
    emit currentChanged();
}

void SnackbarQueue::setHeld(bool held)
{
    if (m_held == held)
        return;
    m_held = held;
    emit heldChanged();
    if (m_showing)
        timeCurrent();
}

void SnackbarQueue::timeCurrent()
{
    m_timer = m_held ? nullptr : m_clock.singleShot(m_current.duration, [this] { hideCurrent(); });
}

}  // namespace korvel::ui

namespace korvel {

const Provider<std::shared_ptr<ui::SnackbarQueue>> snackbarQueueProvider{QStringLiteral("snackbarQueueProvider"),
                                                                         &ui::madeOnAppClock<ui::SnackbarQueue>};

}  // namespace korvel
