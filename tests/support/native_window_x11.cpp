/*
 * Returns the Id() of a form window, which must be an X11FormWindow.
 */
#include "platform/x11/form_window.h"

unsigned long XWindowOfX11(orvane::platform::FormWindow* Window) {
  return static_cast<orvane::platform::x11::X11FormWindow*>(Window)->Id();
}
