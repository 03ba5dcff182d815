// Interposes XGetGeometry (this library is loaded before libX11, so Mesa's
// calls reach it). Every call goes to Xlib; only a failed one on the guarded
// display has its results filled in, and a successful one there has its
// size cut to the driver's limit.
#include "xlib_geometry_guard.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

std::atomic<Display*> gGuarded{nullptr};
std::atomic<unsigned> gMaxWidth{0}, gMaxHeight{0};

using GetGeometry = Status (*)(Display*, Drawable, Window*, int*, int*, unsigned*, unsigned*, unsigned*, unsigned*);

GetGeometry RealGetGeometry() {
  void* function = dlsym(RTLD_NEXT, "XGetGeometry");
  if (!function)
    if (void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD)) function = dlsym(x11, "XGetGeometry");
  if (!function) std::abort();  // no libX11 in the process: nobody could have called us
  return reinterpret_cast<GetGeometry>(function);
}

}  // namespace

namespace orvane::platform {

void GuardGeometryQueriesOn(_XDisplay* Display) { gGuarded.store(Display); }

bool Bound(const char* Name, void* Ours) { return dlsym(RTLD_DEFAULT, Name) == Ours; }

void WarnOfUnboundGuards(const std::string& Names) {
  if (Names.empty()) return;
  const bool one = Names.find(',') == std::string::npos;
  std::fprintf(stderr,
               "%s: warning: liborvane's %s %s not the one%s the process binds (liborvane must come before libX11 and "
               "libxcb, loaded globally): what other clients do to its windows is not guarded against\n",
               program_invocation_short_name, Names.c_str(), one ? "is" : "are", one ? "" : "s");
}

void LimitDrawableSizeTo(int Width, int Height) {
  gMaxWidth.store(unsigned(std::max(Width, 0)));
  gMaxHeight.store(unsigned(std::max(Height, 0)));
}

}  // namespace orvane::platform

extern "C" __attribute__((visibility("default"))) Status XGetGeometry(Display* display, Drawable drawable, Window* root,
                                                                      int* x, int* y, unsigned* width, unsigned* height,
                                                                      unsigned* border, unsigned* depth) {
  static const GetGeometry real = RealGetGeometry();
  const Status status = real(display, drawable, root, x, y, width, height, border, depth);
  if (!display || display != gGuarded.load()) return status;
  if (status) {
    const unsigned maxWidth = gMaxWidth.load(), maxHeight = gMaxHeight.load();
    if (maxWidth && *width > maxWidth) *width = maxWidth;
    if (maxHeight && *height > maxHeight) *height = maxHeight;
  } else {
    *root = None;
    *x = *y = 0;
    *width = *height = 1;  // not 0: Mesa writes into a buffer of no size too
    *border = 0;
    *depth = 0;
  }
  return status;
}

// This library's own definition, whatever the process binds the name to.
extern "C" __attribute__((visibility("hidden"), alias("XGetGeometry"))) Status OrvaneGeometryGuard(
    Display*, Drawable, Window*, int*, int*, unsigned*, unsigned*, unsigned*, unsigned*);

bool orvane::platform::GeometryGuardBound() {
  return Bound("XGetGeometry", reinterpret_cast<void*>(&OrvaneGeometryGuard));
}
