// GLX for both backends (Qt's on its GLX integration): the frame-buffer
// configuration for a pixel format, the extensions, and the swap interval of
// a drawable through GLX_EXT_swap_control or GLX_MESA_swap_control (-1,
// adaptive, needs GLX_EXT_swap_control_tear). Kept apart from Qt's headers,
// whose names Xlib's macros would take.
#pragma once

#include "backend.h"

typedef struct __GLXFBConfigRec* GLXFBConfig;

namespace orvane::platform {

// The configuration the X11 backend gives a window of this format: colour,
// alpha and stencil as asked, at least the depth and samples asked, else the
// nearest there is. Null when the display has none at all.
GLXFBConfig GlxConfigFor(void* Display, int Screen, const PixelFormat& Format);
// The depth, stencil and sample bits of that configuration on the default
// screen, in Format; false when there is none.
bool GlxOfferedFormat(void* Display, PixelFormat& Format);
// Whether the display has GLX at all.
bool GlxOnDisplay(void* Display);

// Whether the display's GLX has the extension Name.
bool GlxHasExtension(void* Display, const char* Name);

// kNoSwapControl where the display offers no control.
int GlxSwapInterval(void* Display, unsigned long Drawable);
// False, changing nothing, where the display cannot set Interval.
bool SetGlxSwapInterval(void* Display, unsigned long Drawable, int Interval);

}  // namespace orvane::platform
