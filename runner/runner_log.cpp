#include "runner_log.h"

Q_LOGGING_CATEGORY(lcRunner, "korvel.runner")
