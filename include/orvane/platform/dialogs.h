// Modal messages. They run a nested loop: windows behind them keep being
// painted and timers keep ticking.
#pragma once

#include "export.h"
#include "sysutils.h"

namespace orvane::platform {

// The text with an OK button, titled with the application's name.
ORVANE_API void ShowMessage(const String& Msg);

}  // namespace orvane::platform
