// The backends. A new one is a folder of its own with its entry
// (module_bridge.h), a line in platform/CMakeLists.txt, and a row here (with
// the declaration of its entry); the build defines ORVANE_WITH_NAME for the
// backends it has.
#include "backend_table.h"

// Defined where the backend is linked into the library; null where it is a
// module, or not built.
#define ORVANE_LINKED_ENTRY(name)                        \
  extern "C" __attribute__((weak, visibility("hidden"))) \
  orvane::platform::Backend* orvane_##name##_backend(const orvane::platform::ModuleBridge* Bridge)

ORVANE_LINKED_ENTRY(x11);
ORVANE_LINKED_ENTRY(qt);
ORVANE_LINKED_ENTRY(headless);

namespace orvane::platform {

namespace {

// X11 wherever there is an X display; Qt on a Wayland display alone (and on
// X where it is the only backend built).
const BackendRow kBackends[] = {
#ifdef ORVANE_WITH_X11
    {"x11", "X11", {"DISPLAY", nullptr}, orvane_x11_backend},
#endif
#ifdef ORVANE_WITH_QT
    {"qt", "Qt", {"DISPLAY", "WAYLAND_DISPLAY"}, orvane_qt_backend},
#endif
// Only when ORVANE_PLATFORM names it: no display is its own.
#ifdef ORVANE_WITH_HEADLESS
    {"headless", "Headless", {nullptr, nullptr}, orvane_headless_backend},
#endif
};

}  // namespace

std::span<const BackendRow> Backends() { return kBackends; }

}  // namespace orvane::platform
