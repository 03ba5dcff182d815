/*
 * Sends window state and size requests to the X server over one connection, opened on first use,
 * shared by both functions and flushed after each request because Xlib would otherwise keep it in
 * its buffer.
 */
#include "wm_client.h"

#include <X11/Xlib.h>

namespace wm {

namespace {

Display* Connection() {
  static Display* display = XOpenDisplay(nullptr);
  return display;
}

}  // namespace

void SetMaximized(unsigned long window, bool on) {
  Display* d = Connection();
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(d, "_NET_WM_STATE", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = on ? 1 : 0;  // _NET_WM_STATE_ADD / _REMOVE
  e.xclient.data.l[1] = long(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False));
  e.xclient.data.l[2] = long(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
  e.xclient.data.l[3] = 1;  // from an application
  // Goes to the root window with the substructure masks because the window manager listens there,
  // not on the window itself.
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(d);
}

void Resize(unsigned long window, int width, int height) {
  Display* d = Connection();
  XResizeWindow(d, window, unsigned(width), unsigned(height));
  XFlush(d);
}

}  // namespace wm
