// The timers alive in the process, for the test kit's ticks (testing.cpp).
#pragma once

#include <vector>

#include <orvane/platform/timer.h>

namespace orvane::platform {

// In the order they were made.
const std::vector<TTimer*>& LiveTimers();

}  // namespace orvane::platform
