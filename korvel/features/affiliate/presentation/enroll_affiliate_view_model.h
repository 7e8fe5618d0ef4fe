#pragma once

#include "router/page_handle.h"
#include "state/provider_container.h"
#include "ui/korvel/primitives/action_state.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace korvel {

// The opt-in page: one button that activates the programme and returns to the dashboard.
class EnrollAffiliateViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the router for the enrolment route")
    Q_DISABLE_COPY_MOVE(EnrollAffiliateViewModel)
    Q_PROPERTY(korvel::ui::ActionState* action READ action CONSTANT)

public:
    EnrollAffiliateViewModel(ProviderContainer& container, PageHandle page, QObject* parent = nullptr);
    ~EnrollAffiliateViewModel() override;

    [[nodiscard]] ui::ActionState* action() const { return m_action; }

    Q_INVOKABLE void back();
    Q_INVOKABLE void optIn();

private:
    ProviderContainer& m_container;
    PageHandle m_page;
    ui::ActionState* m_action;
};

}  // namespace korvel
