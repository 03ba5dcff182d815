// Qt reads its X connection on a thread of its own and hands the events to the
// GUI thread later, when the loop gets to them. Two things cannot wait for
// that, and the guard sees them on the reader thread as they arrive:
// - Qt's reader stops for good on the first ClientMessage of type
//   _QT_CLOSE_CONNECTION it reads, whoever sent it; another client can send
//   one to any of our windows and leave the program deaf. While the guard is
//   armed the reader never sees such a message. Qt sends its own only while
//   the application is being destroyed, after the guard is disarmed.
// - The main window destroyed by another client: the GUI thread would go on
//   drawing frames into it (a coasting scene ticks every 10 ms) until the
//   notification reaches it.
#pragma once

#include <xcb/xcb.h>

namespace orvane::platform {

// OnDestroyed runs on the reader thread when the watched window is destroyed;
// it must be async-signal-safe and must not return to Qt (it ends the process).
void ArmReaderGuard(xcb_connection_t* Connection, xcb_atom_t CloseAtom, void (*OnDestroyed)());
void DisarmReaderGuard();
// The window whose destruction calls OnDestroyed; 0 watches none. Cleared
// before the program destroys the window itself.
void WatchDestructionOf(xcb_window_t Window);
// Whether the process binds the guard's xcb_wait_for_event and
// xcb_poll_for_queued_event (see xlib_geometry_guard.h).
bool ReaderGuardBound();

}  // namespace orvane::platform
