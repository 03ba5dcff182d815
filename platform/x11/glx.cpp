// Pixel formats, contexts and buffer swaps on GLX.
#include <X11/Xlib.h>

#include <vector>

#include "../glx_swap_control.h"
#include "display_backend.h"
#include "form_window.h"
#include "glx_context.h"

namespace orvane::platform::x11 {

namespace {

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
// the one nearest to the request, by the bits it lacks (depth and stencil
// first, then samples), then by the bits it has beyond it; colour and alpha
// as asked where there is one.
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
    const long score =
        (colourAsAsked ? 0L : 1L << 40) +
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

GLXFBConfig ConfigFor(Display* dpy, int screen, const PixelFormat& f) {
  if (const GLXFBConfig exact = ExactConfigFor(dpy, screen, f)) return exact;
  return NearestConfigFor(dpy, screen, f);
}

using CreateContextAttribs = GLXContext (*)(Display*, GLXFBConfig, GLXContext, Bool, const int*);

// A context of the version, profile and flags asked for, through
// GLX_ARB_create_context. A core profile needs a version: 3.2, the first with
// profiles, gets the highest the driver has.
GLXContext CreateContextOfKind(Display* dpy, GLXFBConfig config, const ContextAttributes& a) {
  if (!GlxHasExtension(dpy, "GLX_ARB_create_context")) return nullptr;
  const auto create = reinterpret_cast<CreateContextAttribs>(
      glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCreateContextAttribsARB")));
  if (!create) return nullptr;
  int major = a.MajorVersion, minor = a.MinorVersion;
  if (a.Core && (major < 3 || (major == 3 && minor < 2))) major = 3, minor = 2;
  std::vector<int> attributes;
  if (major > 0)
    attributes.insert(attributes.end(), {GLX_CONTEXT_MAJOR_VERSION_ARB, major, GLX_CONTEXT_MINOR_VERSION_ARB, minor});
  if (GlxHasExtension(dpy, "GLX_ARB_create_context_profile"))
    attributes.insert(attributes.end(),
                      {GLX_CONTEXT_PROFILE_MASK_ARB,
                       a.Core ? GLX_CONTEXT_CORE_PROFILE_BIT_ARB : GLX_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB});
  else if (a.Core)
    return nullptr;
  if (a.Debug) attributes.insert(attributes.end(), {GLX_CONTEXT_FLAGS_ARB, GLX_CONTEXT_DEBUG_BIT_ARB});
  attributes.push_back(None);
  // A request the driver cannot meet is an X error (ignored by the
  // connection's handler) and no context.
  return create(dpy, config, nullptr, True, attributes.data());
}

}  // namespace

GlxContext::~GlxContext() {
  FBackend.Forget(this);
  glXDestroyContext(FBackend.X.Dpy, FContext);
}

bool DisplayBackend::OffersOpenGL() const {
  int errorBase = 0, eventBase = 0;
  return X.Dpy && glXQueryExtension(X.Dpy, &errorBase, &eventBase);
}

bool DisplayBackend::SetPixelFormat(FormWindow& Window, const PixelFormat& Format) {
  auto& window = static_cast<X11FormWindow&>(Window);
  if (window.Config() || window.Gone() || !OffersOpenGL()) return false;  // once per window
  const GLXFBConfig config = ConfigFor(X.Dpy, X.Screen, Format);
  if (!config) return false;
  XVisualInfo* visual = glXGetVisualFromFBConfig(X.Dpy, config);
  if (!visual) return false;
  const bool created = window.Create(visual->visual, visual->depth);
  XFree(visual);
  if (!created) return false;
  window.SetConfig(config);
  return true;
}

std::unique_ptr<GlContext> DisplayBackend::CreateContext(FormWindow& Window, const ContextAttributes& Attributes) {
  const auto& window = static_cast<const X11FormWindow&>(Window);
  if (!window.Config()) return nullptr;
  const bool plain = Attributes.MajorVersion == 0 && !Attributes.Core && !Attributes.Debug;
  const GLXContext context = plain ? glXCreateNewContext(X.Dpy, window.Config(), GLX_RGBA_TYPE, nullptr, True)
                                   : CreateContextOfKind(X.Dpy, window.Config(), Attributes);
  if (!context) return nullptr;
  return std::make_unique<GlxContext>(*this, context);
}

bool DisplayBackend::MakeCurrent(FormWindow* Window, GlContext* Context) {
  if (!Window && !Context) {
    glXMakeCurrent(X.Dpy, None, nullptr);
    FCurrentWindow = nullptr;
    FCurrentContext = nullptr;
    return true;
  }
  auto* window = static_cast<X11FormWindow*>(Window);
  auto* context = static_cast<GlxContext*>(Context);
  if (!window || !context || !window->Config() || window->Gone()) return false;
  if (!glXMakeCurrent(X.Dpy, window->Id(), context->Handle())) return false;
  if (window != FCurrentWindow || context != FCurrentContext) FSizeReadAfterSwap = false;  // read at the bind
  FCurrentWindow = window;
  FCurrentContext = context;
  return true;
}

GlContext* DisplayBackend::CurrentContext() const { return FCurrentContext; }

bool DisplayBackend::SetSwapInterval(FormWindow& Window, int Interval) {
  return &Window == FCurrentWindow && SetGlxSwapInterval(X.Dpy, FCurrentWindow->Id(), Interval);
}

int DisplayBackend::SwapInterval(FormWindow& Window) {
  return &Window == FCurrentWindow ? GlxSwapInterval(X.Dpy, FCurrentWindow->Id()) : kNoSwapControl;
}

bool DisplayBackend::SwapBuffers(FormWindow& Window) {
  if (&Window != FCurrentWindow) return false;
  // A window that is not on screen has nothing to present; the frame stays in
  // the back buffer.
  if (Window.Exposed()) {
    glXSwapBuffers(X.Dpy, FCurrentWindow->Id());
    FSizeReadAfterSwap = true;
  } else {
    FSizeReadAfterSwap = false;  // the frame read it, and no swap came after
  }
  return true;
}

// Mesa's software drawable reads the window's size when a context is bound to
// it from another drawable (not from none), and on the first call after a
// swap. A window resized when no swap has come since the last read (sized for
// its frame before the map, the window manager carrying the request out
// later; a frame drawn while hidden) would go on drawing at the old size, the
// picture shifted by the difference. Then, on the server's word that the size
// changed, the pair is bound through a stand-in drawable so that the next
// frame reads it anew.
void DisplayBackend::Resized(X11FormWindow& Window) {
  if (&Window != FCurrentWindow || Window.Gone() || FSizeReadAfterSwap) return;
  const GLXContext context = FCurrentContext->Handle();
  glXMakeCurrent(X.Dpy, Window.StandIn(), context);
  if (glXMakeCurrent(X.Dpy, Window.Id(), context)) return;
  glXMakeCurrent(X.Dpy, None, nullptr);
  FCurrentWindow = nullptr;
  FCurrentContext = nullptr;
}

void DisplayBackend::Forget(const X11FormWindow* Window) {
  if (Window != FCurrentWindow) return;
  glXMakeCurrent(X.Dpy, None, nullptr);
  FCurrentWindow = nullptr;
  FCurrentContext = nullptr;
}

void DisplayBackend::Forget(const GlxContext* Context) {
  if (Context != FCurrentContext) return;
  glXMakeCurrent(X.Dpy, None, nullptr);
  FCurrentWindow = nullptr;
  FCurrentContext = nullptr;
}

}  // namespace orvane::platform::x11
