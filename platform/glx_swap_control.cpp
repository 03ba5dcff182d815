/*
 * Reads and sets how many vertical blanks a buffer swap waits for, trying the EXT extension first
 * and MESA's after it. Each path checks the extension string before looking up a function, since
 * glXGetProcAddressARB may return an address even for a name the driver does not support. Setting
 * through EXT ends by reading the interval back.
 */
#include "glx_swap_control.h"

#include <GL/glx.h>

#include <cstring>

#include "backend.h"

namespace orvane::platform {

namespace {

template <typename Function>
Function GlxFunction(const char* name) {
  return reinterpret_cast<Function>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

}  // namespace

// Only whole words count: GLX_EXT_swap_control also begins GLX_EXT_swap_control_tear, so a hit
// followed by '_' is passed over and the search goes on behind it.
bool GlxHasExtension(void* Display, const char* Name) {
  auto* dpy = static_cast<::Display*>(Display);
  const char* list = glXQueryExtensionsString(dpy, DefaultScreen(dpy));
  const std::size_t length = std::strlen(Name);
  for (const char* at = list; at && (at = std::strstr(at, Name)); at += length)
    if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0')) return true;
  return false;
}

int GlxSwapInterval(void* Display, unsigned long Drawable) {
  auto* dpy = static_cast<::Display*>(Display);
  if (GlxHasExtension(dpy, "GLX_EXT_swap_control")) {
    unsigned interval = 0, late = 0;
    glXQueryDrawable(dpy, Drawable, GLX_SWAP_INTERVAL_EXT, &interval);
    if (GlxHasExtension(dpy, "GLX_EXT_swap_control_tear"))
      glXQueryDrawable(dpy, Drawable, GLX_LATE_SWAPS_TEAR_EXT, &late);
    // The tear flag makes the interval negative: 1 with late swaps reads as -1, while 0 stays 0.
    return late && interval ? -int(interval) : int(interval);
  }
  if (GlxHasExtension(dpy, "GLX_MESA_swap_control"))
    if (const auto get = GlxFunction<int (*)()>("glXGetSwapIntervalMESA")) return get();
  return kNoSwapControl;
}

bool SetGlxSwapInterval(void* Display, unsigned long Drawable, int Interval) {
  auto* dpy = static_cast<::Display*>(Display);
  if (Interval < -1) return false;
  if (Interval == -1 && !GlxHasExtension(dpy, "GLX_EXT_swap_control_tear")) return false;
  if (GlxHasExtension(dpy, "GLX_EXT_swap_control")) {
    if (const auto set = GlxFunction<void (*)(::Display*, GLXDrawable, int)>("glXSwapIntervalEXT")) {
      set(dpy, Drawable, Interval);
      // Read back, so an interval the driver altered comes out as false.
      return GlxSwapInterval(dpy, Drawable) == Interval;
    }
  }
  // On the current drawable, which the callers' is.
  if (Interval >= 0 && GlxHasExtension(dpy, "GLX_MESA_swap_control"))
    if (const auto set = GlxFunction<int (*)(unsigned)>("glXSwapIntervalMESA")) return set(unsigned(Interval)) == 0;
  return false;
}

}  // namespace orvane::platform
