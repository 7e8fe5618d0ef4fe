#include "engine_view.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>

namespace korvel::engine {
namespace {

class HubRegistrar final : public PluginRegistrar {
public:
    explicit HubRegistrar(ChannelHub& hub) : m_hub(hub) {}
    ChannelMessenger& messenger() override { return m_hub; }

private:
    ChannelHub& m_hub;
};

}  // namespace

EngineView::EngineView() = default;

EngineView::~EngineView()
{
    // The root item belongs to the application's QML engine; it goes before the engine does.
    delete m_rootItem.data();
}

void EngineView::install(QQuickWindow& window)
{
    m_window = &window;
    window.resize(kPreferredSize);
    QObject::connect(window.contentItem(), &QQuickItem::widthChanged, window.contentItem(), [this] { fitRootItem(); });
    QObject::connect(window.contentItem(), &QQuickItem::heightChanged, window.contentItem(), [this] { fitRootItem(); });
}

std::unique_ptr<PluginRegistrar> EngineView::registrarForPlugin(const QString&)
{
    return std::make_unique<HubRegistrar>(m_hub);
}

std::optional<QString> EngineView::runApp(const QString& directory)
{
    m_appLibrary.setFileName(QDir(directory).filePath(QLatin1String(kAppLibraryName)));
    if (!m_appLibrary.load())
        return QStringLiteral("cannot load the App library: %1").arg(m_appLibrary.errorString());
    auto entry = reinterpret_cast<AppEntryPoint>(m_appLibrary.resolve(kAppEntrySymbol));
    if (!entry)
        return QStringLiteral("the App library has no entry point %1").arg(QLatin1String(kAppEntrySymbol));
    entry(*this);
    return std::nullopt;
}

void EngineView::setRootItem(QQuickItem* item)
{
    delete m_rootItem.data();
    m_rootItem = item;
    if (m_window && item)
        item->setParentItem(m_window->contentItem());
    fitRootItem();
}

void EngineView::fitRootItem()
{
    if (m_window && m_rootItem)
        m_rootItem->setSize(m_window->contentItem()->size());
}

}  // namespace korvel::engine
