// Qt's xcb event reader stops for good on the first ClientMessage of type
// _QT_CLOSE_CONNECTION it reads, whoever sent it; another client can send one
// to any of our windows and leave the program deaf. While the guard is armed,
// the reader never sees such a message on Qt's connection. Qt sends its own
// only while the application is being destroyed, after the guard is disarmed.
#pragma once

#include <xcb/xcb.h>

namespace orvane::platform {

void ArmCloseGuard(xcb_connection_t* Connection, xcb_atom_t CloseAtom);
void DisarmCloseGuard();

}  // namespace orvane::platform
