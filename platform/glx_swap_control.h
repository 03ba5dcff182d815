// The swap interval of a GLX drawable, through GLX_EXT_swap_control or
// GLX_MESA_swap_control (-1, adaptive, needs GLX_EXT_swap_control_tear).
// Both backends' (Qt's on its GLX integration); kept apart from Qt's headers,
// whose names Xlib's macros would take.
#pragma once

namespace orvane::platform {

// Whether the display's GLX has the extension Name.
bool GlxHasExtension(void* Display, const char* Name);

// kNoSwapControl where the display offers no control.
int GlxSwapInterval(void* Display, unsigned long Drawable);
// False, changing nothing, where the display cannot set Interval.
bool SetGlxSwapInterval(void* Display, unsigned long Drawable, int Interval);

}  // namespace orvane::platform
