// Interposes _XDefaultIOError (this library comes before libX11 in the lookup
// order, so Xlib's own reference to its default report reaches this one).
#include "xlib_io_error_guard.h"

#include "../xlib_geometry_guard.h"

#include <dlfcn.h>

#include <atomic>

struct _XDisplay;

namespace {

std::atomic<void (*)()> gEnd{nullptr};

using Report = int (*)(_XDisplay*);

Report RealReport() {
  void* function = dlsym(RTLD_NEXT, "_XDefaultIOError");
  if (!function)
    if (void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD)) function = dlsym(x11, "_XDefaultIOError");
  return reinterpret_cast<Report>(function);
}

}  // namespace

namespace orvane::platform {

void EndXlibIOErrorsWith(void (*End)()) { gEnd.store(End); }

}  // namespace orvane::platform

extern "C" __attribute__((visibility("default"))) int _XDefaultIOError(_XDisplay* display) {
  if (void (*end)() = gEnd.load()) end();
  static const Report real = RealReport();
  return real ? real(display) : 1;
}

// This library's own definition, whatever the process binds the name to.
extern "C" __attribute__((visibility("hidden"), alias("_XDefaultIOError"))) int OrvaneIOErrorGuard(_XDisplay*);

bool orvane::platform::IoErrorGuardBound() {
  return Bound("_XDefaultIOError", reinterpret_cast<void*>(&OrvaneIOErrorGuard));
}
