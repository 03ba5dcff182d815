// Device contexts, pixel formats and rendering contexts on QOpenGLContext.
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformintegration.h>

#include "../fault_injection.h"
#include "current_context.h"
#include "form_window.h"

namespace orvane::platform {

struct HGLRC__ {
  QOpenGLContext Context;
};

namespace {

// Whether the windowing system can give OpenGL surfaces at all (not, for
// example, with Qt's xcb GL integration turned off).
bool DisplayOffersOpenGL() {
  const QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration();
  return integration && integration->hasCapability(QPlatformIntegration::OpenGL);
}

int ChannelBits(BYTE explicitBits, BYTE colourBits) {
  if (explicitBits) return explicitBits;
  return colourBits >= 24 ? 8 : colourBits >= 15 ? 5 : colourBits / 3;
}

// The request as Qt's surface format. 32 colour bits without alpha bits mean
// 8 bits of red, green and blue and no alpha: an alpha channel would give the
// window a translucent ARGB visual.
QSurfaceFormat FormatFor(const PIXELFORMATDESCRIPTOR& request) {
  QSurfaceFormat format;
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setSwapBehavior(request.dwFlags & PFD_DOUBLEBUFFER ? QSurfaceFormat::DoubleBuffer
                                                            : QSurfaceFormat::SingleBuffer);
  format.setStereo(request.dwFlags & PFD_STEREO);
  format.setRedBufferSize(ChannelBits(request.cRedBits, request.cColorBits));
  format.setGreenBufferSize(ChannelBits(request.cGreenBits, request.cColorBits));
  format.setBlueBufferSize(ChannelBits(request.cBlueBits, request.cColorBits));
  format.setAlphaBufferSize(request.cAlphaBits);
  format.setDepthBufferSize(request.cDepthBits);
  format.setStencilBufferSize(request.cStencilBits);
  return format;
}

bool Acceptable(const PIXELFORMATDESCRIPTOR& request) {
  const DWORD needed = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
  return request.nSize == sizeof request && (request.dwFlags & needed) == needed &&
         request.iPixelType == PFD_TYPE_RGBA && request.iLayerType == PFD_MAIN_PLANE;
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

void MakeCurrentAgain(FormWindow* window) {
  if (!BindsPerFrame()) return;
  QOpenGLContext* current = QOpenGLContext::currentContext();
  if (current && current->surface() == window) current->makeCurrent(window);
}

// Sees a form's window events before the form does.
class SurfaceChangeWatch : public QObject {
public:
  explicit SurfaceChangeWatch(FormWindow* window) : QObject(window) { window->installEventFilter(this); }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Show:
      case QEvent::Expose:
      case QEvent::Resize: MakeCurrentAgain(static_cast<FormWindow*>(watched)); break;
      default: break;
    }
    return false;
  }
};

}  // namespace

HDC GetDC(HWND Window) { return Window ? FormWindow::FromHandle(Window)->DeviceContext() : nullptr; }

int ReleaseDC(HWND Window, HDC Dc) {
  // The device context lives as long as its window; releasing it is a check.
  return Window && Dc == FormWindow::FromHandle(Window)->DeviceContext() ? 1 : 0;
}

int ChoosePixelFormat(HDC Dc, const PIXELFORMATDESCRIPTOR* Request) {
  if (!Dc || !Request || SetupFaultIs(SetupFault::ChoosePixelFormat)) return 0;
  return Acceptable(*Request) && DisplayOffersOpenGL() ? 1 : 0;
}

BOOL SetPixelFormat(HDC Dc, int Format, const PIXELFORMATDESCRIPTOR* Request) {
  if (!Dc || !Request || Format != 1 || SetupFaultIs(SetupFault::SetPixelFormat)) return FALSE;
  const QSurfaceFormat format = FormatFor(*Request);
  if (Dc->FormatSet) return Dc->Format == format ? TRUE : FALSE;  // set once per window
  // The native window takes its visual from the format when it is created.
  FormWindow* window = Dc->Window;
  window->setFormat(format);
  window->create();
  new SurfaceChangeWatch(window);  // owned by the window
  Dc->Format = format;
  Dc->FormatSet = true;
  return TRUE;
}

HGLRC wglCreateContext(HDC Dc) {
  if (!Dc || !Dc->FormatSet || SetupFaultIs(SetupFault::CreateContext)) return nullptr;
  auto context = std::make_unique<HGLRC__>();
  context->Context.setFormat(Dc->Format);
  if (!context->Context.create()) return nullptr;
  orvane::platform::RecordContextHandle(context->Context, context.get());
  return context.release();
}

BOOL wglMakeCurrent(HDC Dc, HGLRC Context) {
  if (!Dc && !Context) {
    if (QOpenGLContext* current = QOpenGLContext::currentContext()) current->doneCurrent();
    return TRUE;
  }
  if (!Dc || !Context || SetupFaultIs(SetupFault::MakeCurrent)) return FALSE;
  return Context->Context.makeCurrent(Dc->Window) ? TRUE : FALSE;
}

BOOL wglDeleteContext(HGLRC Context) {
  if (!Context) return FALSE;
  if (QOpenGLContext::currentContext() == &Context->Context) Context->Context.doneCurrent();
  delete Context;
  return TRUE;
}

BOOL SwapBuffers(HDC Dc) {
  QOpenGLContext* current = QOpenGLContext::currentContext();
  if (!Dc || !current || current->surface() != Dc->Window) return FALSE;
  // A window that is not on screen has nothing to present; the frame stays in
  // the back buffer.
  if (Dc->Window->isExposed()) current->swapBuffers(Dc->Window);
  MakeCurrentAgain(Dc->Window);  // for the next frame
  return TRUE;
}

}  // namespace orvane::platform
