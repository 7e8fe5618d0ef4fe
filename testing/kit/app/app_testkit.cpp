#include "kit/app/memory_preferences_store.h"
#include "kit/app/memory_secure_store.h"
