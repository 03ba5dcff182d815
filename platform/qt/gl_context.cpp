// Pixel formats and rendering contexts on QOpenGLContext.
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformintegration.h>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QVariant>

#include <optional>

#include "../glx_common.h"
#include "form_window.h"
#include "qt_backend.h"

namespace orvane::platform {

namespace {

// Which of the backend's contexts a Qt context is, so that the current one
// can be named.
constexpr char kContextHandle[] = "orvaneContextHandle";

class QtGlContext final : public GlContext {
public:
  ~QtGlContext() override {
    if (QOpenGLContext::currentContext() == &Context) Context.doneCurrent();
  }
  QOpenGLContext Context;
};

// The request as Qt's surface format.
QSurfaceFormat SurfaceFormatOf(const PixelFormat& request) {
  QSurfaceFormat format;
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setSwapBehavior(request.DoubleBuffer ? QSurfaceFormat::DoubleBuffer : QSurfaceFormat::SingleBuffer);
  format.setStereo(request.Stereo);
  format.setRedBufferSize(request.RedBits);
  format.setGreenBufferSize(request.GreenBits);
  format.setBlueBufferSize(request.BlueBits);
  format.setAlphaBufferSize(request.AlphaBits);
  format.setDepthBufferSize(request.DepthBits);
  format.setStencilBufferSize(request.StencilBits);
  if (request.Samples > 0) format.setSamples(request.Samples);
  return format;
}

// The kind of context asked for, on the window's format. Qt knows profiles
// from 3.2 on.
QSurfaceFormat WithAttributes(QSurfaceFormat format, const ContextAttributes& a) {
  int major = a.MajorVersion, minor = a.MinorVersion;
  if (a.Core && (major < 3 || (major == 3 && minor < 2))) major = 3, minor = 2;
  if (major > 0) format.setVersion(major, minor);
  if (a.Core) {
    format.setProfile(QSurfaceFormat::CoreProfile);
  } else if (major >= 3) {
    // Qt asks for a forward-compatible context from 3.0 on unless told
    // otherwise: the fixed-function calls would be gone.
    format.setOption(QSurfaceFormat::DeprecatedFunctions);
    if (major > 3 || minor >= 2) format.setProfile(QSurfaceFormat::CompatibilityProfile);
  }
  if (a.Debug) format.setOption(QSurfaceFormat::DebugContext);
  return format;
}

// The view makes its context current once; Qt wants it made current before
// each frame, because a platform window may change what the context draws into.
// Qt's Wayland plugin draws a window that it decorates itself into a buffer of
// its own, which it makes only when the context is made current, makes anew on
// a resize and puts inside the decorations at the swap: without a make-current
// the first frame after the window is shown crashes in the swap, and the first
// frame after a resize goes into the buffer of the old size. So the current
// context is made current again on its window after each frame, and before
// the form hears of a show, an expose or a resize. A context that is not
// current on that window is left alone.
// X11 draws straight into the window's own buffers and needs none of this,
// so there the context is made current exactly as often as the view asks.
bool BindsPerFrame() {
  static const bool wayland = QGuiApplication::platformName().startsWith("wayland");
  return wayland;
}

void MakeCurrentAgain(QWindow* window) {
  if (!BindsPerFrame()) return;
  QOpenGLContext* current = QOpenGLContext::currentContext();
  if (current && current->surface() == window) current->makeCurrent(window);
}

// Sees a form's window events before the form does.
class SurfaceChangeWatch : public QObject {
public:
  explicit SurfaceChangeWatch(QWindow* window) : QObject(window) { window->installEventFilter(this); }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Show:
      case QEvent::Expose:
      case QEvent::Resize: MakeCurrentAgain(static_cast<QWindow*>(watched)); break;
      default: break;
    }
    return false;
  }
};

}  // namespace

// Not, for example, with Qt's xcb GL integration turned off.
bool QtBackend::OffersOpenGL() const {
  const QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration();
  return integration && integration->hasCapability(QPlatformIntegration::OpenGL);
}

namespace {

bool OnXcbGlx() {
  if (QGuiApplication::platformName() != "xcb") return false;
  const QByteArray integration = qgetenv("QT_XCB_GL_INTEGRATION");
  if (!integration.isEmpty() && integration != "xcb_glx") return false;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 && x11->display() && GlxOnDisplay(x11->display());
}

// On GLX, Qt's own choice among the configurations gives up samples it cannot
// have altogether, where the X11 backend takes the nearest: the bits of the
// X11 backend's choice are asked for instead, so that either backend gives
// the same. The view's own format is asked as it is.
PixelFormat AsTheX11BackendGives(const PixelFormat& request) {
  PixelFormat format = request;
  if (request == PixelFormat{} || !OnXcbGlx()) return format;
  void* display = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display();
  return GlxOfferedFormat(display, format) ? format : request;
}

// Elsewhere (EGL) Qt gives up samples first, and altogether, when no
// configuration meets the request. So the depth and stencil bits it has are
// found first, then the most samples it has up to those asked, by contexts
// made for the trial, which report their configuration.
QSurfaceFormat NearestOffered(QSurfaceFormat format) {
  const auto trial = [](const QSurfaceFormat& asked) {
    QOpenGLContext context;
    context.setFormat(asked);
    return context.create() ? std::optional<QSurfaceFormat>(context.format()) : std::nullopt;
  };
  const int samples = format.samples();
  format.setSamples(-1);
  const std::optional<QSurfaceFormat> buffers = trial(format);
  if (!buffers) return format;
  if (format.depthBufferSize() > 0) format.setDepthBufferSize(buffers->depthBufferSize());
  if (format.stencilBufferSize() > 0) format.setStencilBufferSize(buffers->stencilBufferSize());
  for (int n = samples; n > 1; n /= 2) {
    format.setSamples(n);
    const std::optional<QSurfaceFormat> given = trial(format);
    if (given && given->samples() >= n) return format;
  }
  format.setSamples(-1);
  return format;
}

}  // namespace

bool QtBackend::SetPixelFormat(FormWindow& Window, const PixelFormat& Format) {
  // The native window takes its visual from the format when it is created.
  QtFormWindow* window = QtFormWindow::Of(&Window);
  // None without OpenGL; once per window, before its native window exists.
  if (!OffersOpenGL() || window->handle()) return false;
  QSurfaceFormat format = SurfaceFormatOf(AsTheX11BackendGives(Format));
  if (format.samples() > 1 && !OnXcbGlx()) format = NearestOffered(format);
  window->setFormat(format);
  window->create();
  new SurfaceChangeWatch(window);  // owned by the window
  return true;
}

std::unique_ptr<GlContext> QtBackend::CreateContext(FormWindow& Window, const ContextAttributes& Attributes) {
  auto context = std::make_unique<QtGlContext>();
  context->Context.setFormat(WithAttributes(QtFormWindow::Of(&Window)->requestedFormat(), Attributes));
  if (!context->Context.create()) return nullptr;
  context->Context.setProperty(kContextHandle, QVariant::fromValue(static_cast<void*>(context.get())));
  return context;
}

bool QtBackend::MakeCurrent(FormWindow* Window, GlContext* Context) {
  if (!Window && !Context) {
    if (QOpenGLContext* current = QOpenGLContext::currentContext()) current->doneCurrent();
    return true;
  }
  if (!Window || !Context) return false;
  return static_cast<QtGlContext*>(Context)->Context.makeCurrent(QtFormWindow::Of(Window));
}

GlContext* QtBackend::CurrentContext() const {
  const QOpenGLContext* current = QOpenGLContext::currentContext();
  if (!current) return nullptr;
  return static_cast<QtGlContext*>(current->property(kContextHandle).value<void*>());
}

// Qt offers no change of the interval once a window exists. Its GLX
// integration sets the window's interval once, at the first make-current:
// after that the GLX calls change it for good. Its EGL integrations set the
// interval anew at each swap: there it stays Qt's.
namespace {

bool OnGlx(QWindow* window) {
  QOpenGLContext* current = QOpenGLContext::currentContext();
  return current && current->surface() == window && current->nativeInterface<QNativeInterface::QGLXContext>();
}

void* X11Display() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->display() : nullptr;
}

}  // namespace

int QtBackend::SwapInterval(FormWindow& Window) {
  QtFormWindow* window = QtFormWindow::Of(&Window);
  if (!OnGlx(window) || !X11Display()) return kNoSwapControl;
  return GlxSwapInterval(X11Display(), (unsigned long)window->winId());
}

bool QtBackend::SetSwapInterval(FormWindow& Window, int Interval) {
  QtFormWindow* window = QtFormWindow::Of(&Window);
  if (!OnGlx(window) || !X11Display()) return false;
  return SetGlxSwapInterval(X11Display(), (unsigned long)window->winId(), Interval);
}

bool QtBackend::SwapBuffers(FormWindow& Window) {
  QtFormWindow* window = QtFormWindow::Of(&Window);
  QOpenGLContext* current = QOpenGLContext::currentContext();
  if (!current || current->surface() != window) return false;
  // A window that is not on screen has nothing to present; the frame stays in
  // the back buffer.
  if (window->isExposed()) current->swapBuffers(window);
  MakeCurrentAgain(window);  // for the next frame
  return true;
}

}  // namespace orvane::platform
