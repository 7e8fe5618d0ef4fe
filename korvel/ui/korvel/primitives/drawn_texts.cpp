#include "ui/korvel/primitives/drawn_texts.h"

#include <QGuiApplication>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QtQml/qqml.h>

#include <chrono>
#include <memory>
#include <utility>

namespace korvel::ui {
namespace {

constexpr char kOwnName[] = "korvelDrawnName";
constexpr char kOwnRole[] = "korvelDrawnRole";

QObject* accessibleOf(QQuickItem& item);

// The Accessible attached object `item` already has, if any.
QObject* existingAccessibleOf(const QQuickItem& item)
{
    for (QObject* child : item.children()) {
        if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0)
            return child;
    }
    return nullptr;
}

// Whether the accessible object nearest above `item` already says `text` (a row named as a
// whole, or named by its title and described by its line): the text item then adds nothing but
// the same words again.
bool saidAbove(const QQuickItem& item, const QString& text)
{
    for (const QQuickItem* above = item.parentItem(); above; above = above->parentItem()) {
        // One the page left out of the tree says nothing.
        const QObject* accessible = existingAccessibleOf(*above);
        if (!accessible || accessible->property("ignored").toBool())
            continue;
        const QString name = accessible->property("name").toString();
        if (name.isEmpty())
            continue;
        const QString said = name + u'\n' + accessible->property("description").toString();
        return said.simplified().contains(text.simplified(), Qt::CaseInsensitive);
    }
    return false;
}

// A text item's text as it reads: a styled one's markup ("<br>", "<font>") says nothing.
QString readText(const QQuickItem& item)
{
    const QString text = item.property("text").toString();
    if (item.property("textFormat").toInt() == Qt::PlainText || !Qt::mightBeRichText(text))
        return text;
    return QTextDocumentFragment::fromHtml(text).toPlainText().simplified();
}

// Keeps a text item's accessible name in step with its text; lives with the accessible object.
class LabelName final : public QObject {
    Q_OBJECT

public:
    LabelName(QQuickItem& item, QObject& accessible) : QObject(&accessible), m_item(item) {}

    Q_SLOT void follow() { parent()->setProperty("name", readText(m_item)); }

private:
    QQuickItem& m_item;
};

// A text item that the page left as it is says its text, unless the object around it says it
// already. Decided once per item: a page that names the item itself has made it an object first.
void carryLabel(QQuickItem& item)
{
    if (existingAccessibleOf(item))
        return;
    const QString text = readText(item);
    if (text.trimmed().isEmpty() || saidAbove(item, text))
        return;
    QObject* accessible = accessibleOf(item);
    if (!accessible)
        return;
    accessible->setProperty("role", int(QAccessible::StaticText));
    auto* name = new LabelName(item, *accessible);
    name->follow();
    QObject::connect(&item, SIGNAL(textChanged(QString)), name, SLOT(follow()));
}

// A text the page named that the object around it already says (a chip inside a card named as a
// whole) is left out of the tree, as a text item is. Decided once, when it first shows; a Tab stop
// stays.
void leaveOutIfSaidAbove(QQuickItem& item, QObject& accessible)
{
    static const char kDecided[] = "korvelSaidAboveDecided";
    if (accessible.property(kDecided).isValid())
        return;
    accessible.setProperty(kDecided, true);
    const QString name = accessible.property("name").toString();
    if (accessible.property("role").toInt() == QAccessible::StaticText && !name.trimmed().isEmpty()
        && !item.activeFocusOnTab() && saidAbove(item, name))
        accessible.setProperty("ignored", true);
}

// Items are decided once they show, when the object around them says what it says when shown (a
// card named "Loading…" until the name it hides meanwhile appears).
void carryAll(QQuickItem& item)
{
    if (!item.isVisible())
        return;
    if (dynamic_cast<DrawsTexts*>(&item))
        carryDrawnTexts(item);
    else if (QObject* accessible = existingAccessibleOf(item))
        leaveOutIfSaidAbove(item, *accessible);
    else if (item.inherits("QQuickText"))
        carryLabel(item);
    for (QQuickItem* child : item.childItems())
        carryAll(*child);
}

// Walks the window at its frames, at most once every `kRest`: the first frame after a rest at
// once, so a page that opens is read as it shows, and the frames within the rest once, at its
// end. A window that animates (the VPN home's pulse) draws many frames a second over items that
// do not change, and each walk visits every item.
class FrameWalk final : public QObject {
public:
    explicit FrameWalk(QQuickWindow& window) : QObject(&window), m_window(window)
    {
        m_rest.setSingleShot(true);
        m_rest.setInterval(kRest);
        connect(&m_rest, &QTimer::timeout, this, [this] {
            if (std::exchange(m_framesInRest, false))
                walk();
        });
        connect(&window, &QQuickWindow::afterAnimating, this, [this] {
            if (m_rest.isActive())
                m_framesInRest = true;
            else
                walk();
        });
    }

private:
    static constexpr std::chrono::milliseconds kRest{250};

    void walk()
    {
        m_rest.start();
        carryShownTexts(m_window);
    }

    QQuickWindow& m_window;
    QTimer m_rest;
    bool m_framesInRest = false;
};

// Once accessibility is wanted, the window's frames carry the text items shown since the last
// walk: a page, a row or a sheet made later is read as well. Without a screen reader nothing of
// this runs.
void followWindow(QQuickWindow& window)
{
    static const char kFollowed[] = "korvelCarriesTexts";
    if (window.property(kFollowed).toBool())
        return;
    window.setProperty(kFollowed, true);
    new FrameWalk(window);
}

// Turned on by the platform when a screen reader starts, before or after the windows are made.
class Activation final : public QAccessible::ActivationObserver {
public:
    Activation() { QAccessible::installActivationObserver(this); }
    Q_DISABLE_COPY_MOVE(Activation)
    ~Activation() override = default;

    bool wanted = false;

    void accessibilityActiveChanged(bool active) override
    {
        if (!active || wanted)
            return;
        wanted = true;
        for (QWindow* window : QGuiApplication::allWindows()) {
            if (auto* quick = qobject_cast<QQuickWindow*>(window)) {
                carryShownTexts(*quick);
                followWindow(*quick);
            }
        }
    }
};

Activation& activation()
{
    static Activation observer;
    return observer;
}

// The Accessible attached object of `item`, made when missing. Qt Quick's type is not public: its
// meta-object is taken once from a probe item that the item's engine makes with one.
QObject* accessibleOf(QQuickItem& item)
{
    static const QMetaObject* type = nullptr;
    if (!type) {
        QQmlEngine* engine = qmlEngine(&item);
        if (!engine)
            return nullptr;
        QQmlComponent probe(engine);
        probe.setData("import QtQuick\nItem { Accessible.ignored: false }", QUrl());
        const std::unique_ptr<QObject> made(probe.create());
        if (const QObject* attached = made ? existingAccessibleOf(*qobject_cast<QQuickItem*>(made.get())) : nullptr)
            type = attached->metaObject();
        if (!type)
            return nullptr;
    }
    return qmlAttachedPropertiesObject(&item, qmlAttachedPropertiesFunction(&item, type), true);
}

// Keeps the item's own name in step with what it draws; lives with the accessible object.
// A text or heading that draws nothing (a bar without a title) is left out of the tree meanwhile,
// rather than read as an empty line; unless the page left the item out itself.
class DrawnName final : public QObject {
    Q_OBJECT

public:
    DrawnName(QQuickItem& item, QObject& accessible)
        : QObject(&accessible), m_item(item), m_leftOutByPage(accessible.property("ignored").toBool())
    {
    }

    Q_SLOT void follow()
    {
        const auto* draws = dynamic_cast<const DrawsTexts*>(&m_item);
        if (!draws)
            return;
        const QString spoken = draws->spokenText();
        parent()->setProperty("name", spoken);
        const int role = parent()->property("role").toInt();
        if (!m_leftOutByPage && (role == QAccessible::StaticText || role == QAccessible::Heading))
            parent()->setProperty("ignored", spoken.trimmed().isEmpty());
    }

private:
    QQuickItem& m_item;
    const bool m_leftOutByPage;
};

}  // namespace

bool accessibilityWanted()
{
    return activation().wanted || QAccessible::isActive();
}

void followScreenReaders(QQuickWindow& window)
{
    // Made now, the observer hears a screen reader that starts later; one on already is read now.
    if (accessibilityWanted())
        carryShownTexts(window);
}

void carryDrawnTexts(QQuickItem& item)
{
    if (!accessibilityWanted())
        return;
    const auto* draws = dynamic_cast<const DrawsTexts*>(&item);
    QObject* accessible = draws ? accessibleOf(item) : nullptr;
    if (!accessible)
        return;
    // A role the page gave stays; one of the item's own follows what the item is now.
    if (accessible->property(kOwnRole).toBool() || accessible->property("role").toInt() == QAccessible::NoRole) {
        accessible->setProperty(kOwnRole, true);
        accessible->setProperty("role", int(draws->drawnRole()));
    }
    if (accessible->property(kOwnName).isValid())
        return;
    // A name the page gave stays; a name of the item's own follows its texts.
    const bool own = accessible->property("name").toString().isEmpty();
    accessible->setProperty(kOwnName, own);
    if (!own)
        return;
    auto* name = new DrawnName(item, *accessible);
    name->follow();
    const QMetaObject* type = item.metaObject();
    const int texts = type->indexOfProperty("drawnTexts");
    if (texts < 0 || !type->property(texts).hasNotifySignal())
        return;
    QObject::connect(&item, type->property(texts).notifySignal(), name,
                     name->metaObject()->method(name->metaObject()->indexOfSlot("follow()")));
}

void carryShownTexts(QQuickWindow& window)
{
    if (!accessibilityWanted())
        return;
    carryAll(*window.contentItem());
    followWindow(window);
}

}  // namespace korvel::ui

#include "drawn_texts.moc"
