#include "router/screen_factory.h"

#include "router/screen_record.h"

namespace korvel {

ScreenFactory::ScreenFactory(ProviderContainer& container, Router& router, QObject* parent)
    : QObject(parent), m_container(container), m_router(router)
{
}

QObject* ScreenFactory::createViewModel(const QString& screen, const QVariantMap& arguments) const
{
    const ScreenRecord* record = ScreenRecords::find(screen);
    if (!record || !record->viewModel)
        return nullptr;
    return record->viewModel({m_container, arguments, m_router});
}

}  // namespace korvel
