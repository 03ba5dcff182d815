// Pixel formats and rendering contexts on QOpenGLContext.
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformintegration.h>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QVariant>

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

bool QtBackend::SetPixelFormat(FormWindow& Window, const PixelFormat& Format) {
  // The native window takes its visual from the format when it is created.
  QtFormWindow* window = QtFormWindow::Of(&Window);
  // None without OpenGL; once per window, before its native window exists.
  if (!OffersOpenGL() || window->handle()) return false;
  window->setFormat(SurfaceFormatOf(Format));
  window->create();
  new SurfaceChangeWatch(window);  // owned by the window
  return true;
}

std::unique_ptr<GlContext> QtBackend::CreateContext(FormWindow& Window) {
  auto context = std::make_unique<QtGlContext>();
  context->Context.setFormat(QtFormWindow::Of(&Window)->requestedFormat());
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
