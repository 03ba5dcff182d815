// The X11 backend: Xlib and GLX for the windows and their GL contexts, a
// message box of its own drawn with Xft. It loads no toolkit.
#pragma once

#include "../backend.h"

namespace orvane::platform {

// The one instance. It is never destroyed: the process may end from inside
// the loop (a lost display), and Shutdown releases what it holds.
Backend& X11Backend();

}  // namespace orvane::platform
