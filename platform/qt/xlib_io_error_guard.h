// Qt's Xlib I/O error handler hands an error that its xcb connection has not
// flagged yet to Xlib's default report, which prints lines of its own and
// exits. The guard replaces that report with the backend's own end, once the
// backend names one.
#pragma once

namespace orvane::platform {

// End writes the program's line and ends the process; null gives the report
// back to Xlib.
void EndXlibIOErrorsWith(void (*End)());
// Whether the process binds the guard's _XDefaultIOError (see
// xlib_geometry_guard.h).
bool IoErrorGuardBound();

}  // namespace orvane::platform
