#include "ui/korvel/ui_log.h"

namespace korvel::ui {

Q_LOGGING_CATEGORY(lcUi, "korvel.ui")

}  // namespace korvel::ui
