#include "glx_common.h"

#include <GL/glx.h>

#include <cstring>
#include <vector>

#include "backend.h"

namespace orvane::platform {

namespace {

template <typename Function>
Function GlxFunction(const char* name) {
  return reinterpret_cast<Function>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

int Attribute(Display* dpy, GLXFBConfig c, int attribute) {
  int value = 0;
  glXGetFBConfigAttrib(dpy, c, attribute, &value);
  return value;
}

// Of the configurations that glXChooseFBConfig gives for the request, which
// takes each size as a minimum and orders its candidates best first, the
// first whose colour, alpha and stencil bits are exactly those asked, with no
// accumulation or aux buffers and multisampling only when asked for (an alpha
// channel would make the window translucent under a compositor, a buffer
// not asked for costs each frame). Without such a one its best is taken.
GLXFBConfig ExactConfigFor(Display* dpy, int screen, const PixelFormat& f) {
  std::vector<int> want = {
      GLX_X_RENDERABLE,  True,           GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, GLX_RENDER_TYPE,  GLX_RGBA_BIT,
      GLX_X_VISUAL_TYPE, GLX_TRUE_COLOR, GLX_DOUBLEBUFFER,  f.DoubleBuffer, GLX_STEREO,       f.Stereo,
      GLX_RED_SIZE,      f.RedBits,      GLX_GREEN_SIZE,    f.GreenBits,    GLX_BLUE_SIZE,    f.BlueBits,
      GLX_ALPHA_SIZE,    f.AlphaBits,    GLX_DEPTH_SIZE,    f.DepthBits,    GLX_STENCIL_SIZE, f.StencilBits};
  if (f.Samples > 0) want.insert(want.end(), {GLX_SAMPLE_BUFFERS, 1, GLX_SAMPLES, f.Samples});
  want.push_back(None);
  int count = 0;
  GLXFBConfig* configs = glXChooseFBConfig(dpy, screen, want.data(), &count);
  if (!configs || count == 0) {
    if (configs) XFree(configs);
    return nullptr;
  }
  GLXFBConfig chosen = nullptr;
  for (int i = 0; i < count && !chosen; ++i) {
    const GLXFBConfig c = configs[i];
    const auto get = [dpy, c](int attribute) { return Attribute(dpy, c, attribute); };
    if (get(GLX_RED_SIZE) == f.RedBits && get(GLX_GREEN_SIZE) == f.GreenBits && get(GLX_BLUE_SIZE) == f.BlueBits &&
        get(GLX_ALPHA_SIZE) == f.AlphaBits && get(GLX_STENCIL_SIZE) == f.StencilBits && get(GLX_AUX_BUFFERS) == 0 &&
        get(GLX_ACCUM_RED_SIZE) == 0 && get(GLX_SAMPLE_BUFFERS) == (f.Samples > 0 ? 1 : 0))
      chosen = c;
  }
  if (!chosen) chosen = configs[0];
  XFree(configs);
  return chosen;
}

// When no configuration has as many depth, stencil or sample bits as asked:
// the one nearest to the request, by the buffers asked for that it has not
// at all, by the bits it lacks (depth and stencil first, then samples), then
// by the bits it has beyond it; colour and alpha as asked where there is one.
GLXFBConfig NearestConfigFor(Display* dpy, int screen, const PixelFormat& f) {
  const int want[] = {GLX_X_RENDERABLE,
                      True,
                      GLX_DRAWABLE_TYPE,
                      GLX_WINDOW_BIT,
                      GLX_RENDER_TYPE,
                      GLX_RGBA_BIT,
                      GLX_X_VISUAL_TYPE,
                      GLX_TRUE_COLOR,
                      GLX_DOUBLEBUFFER,
                      f.DoubleBuffer,
                      GLX_STEREO,
                      f.Stereo,
                      None};
  int count = 0;
  GLXFBConfig* configs = glXChooseFBConfig(dpy, screen, want, &count);
  if (!configs || count == 0) {
    if (configs) XFree(configs);
    return nullptr;
  }
  GLXFBConfig chosen = nullptr;
  long best = 0;
  for (int i = 0; i < count; ++i) {
    const GLXFBConfig c = configs[i];
    const auto get = [dpy, c](int attribute) { return Attribute(dpy, c, attribute); };
    const int samples = get(GLX_SAMPLE_BUFFERS) ? get(GLX_SAMPLES) : 0;
    const auto lack = [](int asked, int has) { return asked > has ? asked - has : 0; };
    const auto beyond = [](int asked, int has) { return has > asked ? has - asked : 0; };
    const bool colourAsAsked = get(GLX_RED_SIZE) == f.RedBits && get(GLX_GREEN_SIZE) == f.GreenBits &&
                               get(GLX_BLUE_SIZE) == f.BlueBits && get(GLX_ALPHA_SIZE) == f.AlphaBits;
    const int missing = (f.DepthBits > 0 && get(GLX_DEPTH_SIZE) == 0) +
                        (f.StencilBits > 0 && get(GLX_STENCIL_SIZE) == 0) + (f.Samples > 0 && samples == 0);
    const long score =
        (colourAsAsked ? 0L : 1L << 44) + (long(missing) << 40) +
        (long(lack(f.DepthBits, get(GLX_DEPTH_SIZE)) + lack(f.StencilBits, get(GLX_STENCIL_SIZE))) << 24) +
        (long(lack(f.Samples, samples)) << 16) + beyond(f.StencilBits, get(GLX_STENCIL_SIZE)) +
        beyond(f.Samples, samples) + get(GLX_AUX_BUFFERS) + get(GLX_ACCUM_RED_SIZE);
    if (!chosen || score < best) {
      chosen = c;
      best = score;
    }
  }
  XFree(configs);
  return chosen;
}

}  // namespace

GLXFBConfig GlxConfigFor(void* Display, int Screen, const PixelFormat& Format) {
  auto* dpy = static_cast<::Display*>(Display);
  if (const GLXFBConfig exact = ExactConfigFor(dpy, Screen, Format)) return exact;
  return NearestConfigFor(dpy, Screen, Format);
}

bool GlxOnDisplay(void* Display) {
  int errorBase = 0, eventBase = 0;
  return Display && glXQueryExtension(static_cast<::Display*>(Display), &errorBase, &eventBase);
}

bool GlxOfferedFormat(void* Display, PixelFormat& Format) {
  auto* dpy = static_cast<::Display*>(Display);
  const GLXFBConfig config = GlxConfigFor(dpy, DefaultScreen(dpy), Format);
  if (!config) return false;
  Format.DepthBits = Attribute(dpy, config, GLX_DEPTH_SIZE);
  Format.StencilBits = Attribute(dpy, config, GLX_STENCIL_SIZE);
  Format.Samples = Attribute(dpy, config, GLX_SAMPLE_BUFFERS) ? Attribute(dpy, config, GLX_SAMPLES) : 0;
  return true;
}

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
      return GlxSwapInterval(dpy, Drawable) == Interval;
    }
  }
  // On the current drawable, which the callers' is.
  if (Interval >= 0 && GlxHasExtension(dpy, "GLX_MESA_swap_control"))
    if (const auto set = GlxFunction<int (*)(unsigned)>("glXSwapIntervalMESA")) return set(unsigned(Interval)) == 0;
  return false;
}

}  // namespace orvane::platform
