// The window state an X11 window manager holds on the server, which Qt reads
// only when its PropertyNotify comes in: some window managers (fluxbox,
// icewm) resize a window they maximise before they write _NET_WM_STATE.
#pragma once

#include <optional>

class QWindow;

namespace orvane::platform {

// Whether the window manager holds the window maximised (both maximised
// states, or full screen) as the server has it now; nothing off X11.
std::optional<bool> MaximizedOnServer(QWindow& Window);

}  // namespace orvane::platform
