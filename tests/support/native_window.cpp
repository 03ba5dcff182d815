// Each backend's window type is seen in a file of its own (native_window_NAME.cpp,
// built for each backend the build has): Xlib's macros and Qt's headers do not mix.
#include "support/native_window.h"

#include <cstring>

#include "platform/backend_choice.h"

unsigned long XWindowOfX11(orvane::platform::FormWindow* Window);
unsigned long XWindowOfQt(orvane::platform::FormWindow* Window);

namespace {

struct NativeWindowOf {
  const char* Backend;
  unsigned long (*XWindowOf)(orvane::platform::FormWindow* Window);
};

// One row per backend, as in platform/backend_table.cpp.
const NativeWindowOf kNativeWindows[] = {
#ifdef ORVANE_WITH_X11
    {"x11", XWindowOfX11},
#endif
#ifdef ORVANE_WITH_QT
    {"qt", XWindowOfQt},
#endif
};

}  // namespace

unsigned long XWindowOf(orvane::platform::FormWindow* Window) {
  const orvane::platform::Backend* backend = orvane::platform::RunningBackend();
  if (!Window || !backend) return 0;
  for (const NativeWindowOf& row : kNativeWindows)
    if (std::strcmp(backend->Name(), row.Backend) == 0) return row.XWindowOf(Window);
  return 0;
}
