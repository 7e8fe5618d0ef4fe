#pragma once

#include "korvel/engine/channel_messenger.h"

namespace korvel::runner::plugins {

// Answers "read", "write" and "delete" on the secure store channel from the system keychain,
// with every entry under `service`.
void installSecureStore(engine::ChannelMessenger& messenger, const QString& service);

}  // namespace korvel::runner::plugins
