// The bridge the X11 backend's entry was given (module_entry.cpp).
#pragma once

#include "../module_bridge.h"

namespace orvane::platform::x11 {

// Null before the entry is called.
const ModuleBridge* GivenBridge();

}  // namespace orvane::platform::x11
