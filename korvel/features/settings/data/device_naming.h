#pragma once

#include "models/devices_models.h"

#include <QString>

namespace korvel {

// "iOS", "macOS", … for the known platforms (compared case-blind); any other text with its first
// character upper-cased; empty for empty.
[[nodiscard]] QString platformLabel(const QString& platform);
// The marketing name of an Apple model identifier ("iPhone14,5" → "iPhone 13") on Apple platforms;
// otherwise, or for an unknown identifier, the model as given.
[[nodiscard]] QString modelName(const QString& platform, const QString& model);
// The name this device registers under: "<model name> · <platform label>", the empty parts left
// out; "Korvel device" when both are empty.
[[nodiscard]] QString composeDeviceName(const QString& platform, const QString& model);
// How this device is shown: "<model name> · <platform label> <os version>", the empty parts left
// out; "This device" when nothing is known.
[[nodiscard]] QString composeDeviceLabel(const DeviceInput& device);

}  // namespace korvel
