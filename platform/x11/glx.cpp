// Pixel formats, contexts and buffer swaps on GLX.
#include <X11/Xlib.h>

#include <vector>

#include "../glx_common.h"
#include "display_backend.h"
#include "form_window.h"
#include "glx_context.h"

namespace orvane::platform::x11 {

namespace {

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
  const GLXFBConfig config = GlxConfigFor(X.Dpy, X.Screen, Format);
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
