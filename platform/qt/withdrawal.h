// A window the program withdrew (hid) is mapped again only once the X11
// window manager has let go of it.
#pragma once

class QWindow;

namespace orvane::platform {

// A window manager that unmanages a withdrawn window removes its
// _NET_WM_STATE (EWMH): mapped again before the manager has caught up, the
// window would lose the state Qt writes for the new map. As ICCCM 4.1.4 asks,
// waits until the manager removes WM_STATE or sets it withdrawn, a second at
// most (a manager that never does). Returns at once off X11.
void AwaitWithdrawal(QWindow& Window);

}  // namespace orvane::platform
