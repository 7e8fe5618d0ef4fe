#pragma once

#include <functional>

class QObject;

namespace korvel::l10n {

// Runs `reread` whenever the texts switch to another locale (the same signal that makes QML's
// `Tr` bindings read again), for as long as `context` lives: a view model whose getters read the
// catalogue announces them again there (`emit changed()`), and one that keeps texts it made
// rebuilds them, as widgets retranslate on a language change.
void onLocaleSwitch(QObject* context, std::function<void()> reread);

}  // namespace korvel::l10n
