// Each backend's window type is seen in a file of its own (native_window_*.cpp):
// Xlib's macros and Qt's headers do not mix.
#include "support/native_window.h"

#include <cstring>

#include "platform/backend_choice.h"

unsigned long XWindowOfX11(orvane::platform::FormWindow* Window);
unsigned long XWindowOfQt(orvane::platform::FormWindow* Window);

unsigned long XWindowOf(orvane::platform::FormWindow* Window) {
  const orvane::platform::Backend* backend = orvane::platform::RunningBackend();
  if (!Window || !backend) return 0;
  return std::strcmp(backend->Name(), "x11") == 0 ? XWindowOfX11(Window) : XWindowOfQt(Window);
}
