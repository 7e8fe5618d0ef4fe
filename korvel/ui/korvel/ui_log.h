#pragma once

#include <QLoggingCategory>

namespace korvel::ui {

// The design system's diagnostics ("korvel.ui").
Q_DECLARE_LOGGING_CATEGORY(lcUi)

}  // namespace korvel::ui
