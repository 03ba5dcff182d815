// When the accessibility bridge gets the application.
#pragma once

namespace orvane::platform {

// Qt hands the application to the accessibility bridge as its loop starts, and
// the bridge's first session-bus connection blocks the GUI thread (with no
// session bus libdbus even forks to try to start one) before anything is on
// screen. Hold the hand-over back until a window has been painted once.
void HoldAccessibilityRoot();
void ReleaseAccessibilityRoot();

}  // namespace orvane::platform
