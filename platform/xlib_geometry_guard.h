// Xlib leaves the results of a failed XGetGeometry unset. Mesa's software
// rasteriser asks that way for the size of the window it draws into, at the
// start of every frame, and uses what it gets: once another client has
// destroyed the window, stack garbage (buffers of any size, gigabytes of
// them, written past their end) or, were it zero, a buffer of no size that it
// still writes into. A frame the program begins before it hears of the
// destroy is unavoidable; with the guard set on the backend's display, a failed query
// there reports a drawable of 1x1 at (0, 0), still as a failure, so that such
// a frame draws into nothing, harmlessly.
//
// Any client may also resize the window past the largest drawable the driver
// takes (llvmpipe crashes in its rasteriser on a 32767x32767 window): on the
// guarded display a window reads as no larger than the limit, so that Mesa
// draws, swaps and reads back its top-left corner of that size and leaves the
// rest undrawn.
#pragma once

#include <string>

struct _XDisplay;

namespace orvane::platform {

// Null ends the guard.
void GuardGeometryQueriesOn(_XDisplay* Display);
// The driver's largest drawable (GL_MAX_VIEWPORT_DIMS); 0 for no limit.
void LimitDrawableSizeTo(int Width, int Height);

// This guard and the Qt backend's (qt/xcb_reader_guard.h,
// qt/xlib_io_error_guard.h) define libX11's and libxcb's names over theirs,
// and take effect only where the process binds them: liborvane before libX11
// and libxcb in symbol lookup, and loaded into the global scope (not
// dlopen'ed RTLD_LOCAL). Whether the process binds this one.
bool GeometryGuardBound();
// Whether the process binds Name to Ours.
bool Bound(const char* Name, void* Ours);
// One line on standard error naming the guards not bound (", "-separated)
// and what goes unguarded; nothing for none.
void WarnOfUnboundGuards(const std::string& Names);

}  // namespace orvane::platform
