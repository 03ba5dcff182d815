// Xlib leaves the results of a failed XGetGeometry unset. Mesa's software
// rasteriser asks that way for the size of the window it draws into, at the
// start of every frame, and uses what it gets: once another client has
// destroyed the window, stack garbage (buffers of any size, gigabytes of
// them, written past their end) or, were it zero, a buffer of no size that it
// still writes into. A frame the program begins before it hears of the
// destroy is unavoidable; with the guard set on the backend's display, a failed query
// there reports a drawable of 1x1 at (0, 0), still as a failure, so that such
// a frame draws into nothing, harmlessly.
#pragma once

struct _XDisplay;

namespace orvane::platform {

// Null ends the guard.
void GuardGeometryQueriesOn(_XDisplay* Display);

}  // namespace orvane::platform
