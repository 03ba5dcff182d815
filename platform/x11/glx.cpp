// Pixel formats, contexts and buffer swaps on GLX.
#include <X11/Xlib.h>

#include "display_backend.h"
#include "form_window.h"
#include "glx_context.h"

namespace orvane::platform::x11 {

namespace {

// The configuration for the request: the colour, alpha and stencil bits as
// asked, at least the depth bits asked, nothing else (no accumulation, aux or
// multisample buffers; an alpha channel would make the window translucent
// under a compositor). glXChooseFBConfig applies minimums only and orders
// its candidates best first, so they are filtered for the exact sizes here;
// without an exact one its best is taken.
GLXFBConfig ConfigFor(Display* dpy, int screen, const PixelFormat& f) {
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
                      GLX_RED_SIZE,
                      f.RedBits,
                      GLX_GREEN_SIZE,
                      f.GreenBits,
                      GLX_BLUE_SIZE,
                      f.BlueBits,
                      GLX_ALPHA_SIZE,
                      f.AlphaBits,
                      GLX_DEPTH_SIZE,
                      f.DepthBits,
                      GLX_STENCIL_SIZE,
                      f.StencilBits,
                      None};
  int count = 0;
  GLXFBConfig* configs = glXChooseFBConfig(dpy, screen, want, &count);
  if (!configs || count == 0) {
    if (configs) XFree(configs);
    return nullptr;
  }
  const auto get = [dpy](GLXFBConfig c, int attribute) {
    int value = 0;
    glXGetFBConfigAttrib(dpy, c, attribute, &value);
    return value;
  };
  GLXFBConfig chosen = nullptr;
  for (int i = 0; i < count && !chosen; ++i) {
    const GLXFBConfig c = configs[i];
    if (get(c, GLX_RED_SIZE) == f.RedBits && get(c, GLX_GREEN_SIZE) == f.GreenBits &&
        get(c, GLX_BLUE_SIZE) == f.BlueBits && get(c, GLX_ALPHA_SIZE) == f.AlphaBits &&
        get(c, GLX_STENCIL_SIZE) == f.StencilBits && get(c, GLX_AUX_BUFFERS) == 0 && get(c, GLX_ACCUM_RED_SIZE) == 0 &&
        get(c, GLX_SAMPLE_BUFFERS) == 0)
      chosen = c;
  }
  if (!chosen) chosen = configs[0];
  XFree(configs);
  return chosen;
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

std::unique_ptr<GlContext> DisplayBackend::CreateContext(FormWindow& Window) {
  const auto& window = static_cast<const X11FormWindow&>(Window);
  if (!window.Config()) return nullptr;
  const GLXContext context = glXCreateNewContext(X.Dpy, window.Config(), GLX_RGBA_TYPE, nullptr, True);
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
