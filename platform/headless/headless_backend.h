// The headless backend: forms drawn into offscreen EGL surfaces with no
// display server, chosen only by ORVANE_PLATFORM=headless.
#pragma once

#include "../backend.h"

namespace orvane::platform {

// The one instance, never destroyed (as the other backends' are not).
Backend& HeadlessBackend();

}  // namespace orvane::platform
