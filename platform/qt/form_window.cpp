#include "form_window.h"

#include <QtGui/qpa/qplatformscreen.h>
#include <QtGui/qpa/qplatformwindow.h>
#include <xcb/xcb.h>

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <utility>

#include "../frame_extents_check.h"
#include "qt_backend.h"
#include "withdrawal.h"

namespace orvane::platform {

namespace {

// Device pixels in Qt's units, which are device pixels times the device pixel
// ratio (QT_SCALE_FACTOR on X11: the backend turns Qt's scaling by Xft.dpi
// off, application.cpp).
int InQtUnits(int Device, double Ratio) { return int(std::lround(Device / Ratio)); }
QSize InQtUnits(QSize Device, double Ratio) {
  return QSize(InQtUnits(Device.width(), Ratio), InQtUnits(Device.height(), Ratio));
}
QPoint InQtUnits(QPoint Device, double Ratio) {
  return QPoint(InQtUnits(Device.x(), Ratio), InQtUnits(Device.y(), Ratio));
}

bool OnX11() {
  static const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
  return x11;
}

}  // namespace

QtFormWindow::QtFormWindow(WindowEvents& Events, const WindowPlacement& At) : FEvents(Events) {
  setSurfaceType(QSurface::OpenGLSurface);
  setTitle(QString::fromStdString(At.Title));
  // The stored bounds are the outer frame. Until the window manager tells its
  // frame, the client area takes the whole outer size. Size first: resize()
  // places by the client area, setFramePosition() by the frame's corner.
  const double ratio = devicePixelRatio();
  FAskedSize = InQtUnits(QSize(At.Width, At.Height), ratio);
  resize(FAskedSize);
  setFramePosition(InQtUnits(QPoint(At.Left, At.Top), ratio));
}

// Qt's units round a device size or place that is not a multiple of the
// ratio: on X11 the native window is asked for the device pixels themselves,
// after Qt's own request (the same rectangle, as Qt's platform window takes
// it: the frame's corner or the client's, as the last request said).
void QtFormWindow::RequestDevicePixels(const QRect& Device) {
  if (devicePixelRatio() != 1.0 && handle() && OnX11()) handle()->setGeometry(Device);
}

QRect QtFormWindow::DeviceGeometry() const {
  if (handle() && OnX11()) return handle()->geometry();
  const double ratio = devicePixelRatio();
  const QRect g = geometry();
  return QRect(int(std::lround(g.x() * ratio)), int(std::lround(g.y() * ratio)), int(std::lround(g.width() * ratio)),
               int(std::lround(g.height() * ratio)));
}

QMargins QtFormWindow::DeviceFrame() const {
  if (handle() && OnX11()) {
    // Qt believes whatever frame extents a client publishes: only a frame a
    // window manager would draw counts, else none.
    const QMargins m = handle()->frameMargins();
    const QRect screen = handle()->screen() ? handle()->screen()->geometry() : QRect();
    return FrameExtentsPlausible(m.left(), m.right(), m.top(), m.bottom(), screen.width(), screen.height())
               ? m
               : QMargins();
  }
  const double ratio = devicePixelRatio();
  const QMargins m = frameMargins();
  return QMargins(int(std::lround(m.left() * ratio)), int(std::lround(m.top() * ratio)),
                  int(std::lround(m.right() * ratio)), int(std::lround(m.bottom() * ratio)));
}

std::unique_ptr<FormWindow> QtBackend::CreateWindow(WindowEvents& Events, const WindowPlacement& At) {
  return std::make_unique<QtFormWindow>(Events, At);
}

void QtFormWindow::SetTitle(const std::string& Title) { setTitle(QString::fromStdString(Title)); }

int QtFormWindow::ClientWidth() const { return DeviceGeometry().width(); }
int QtFormWindow::ClientHeight() const { return DeviceGeometry().height(); }

namespace {

bool OnWayland() {
  static const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
  return wayland;
}

}  // namespace

WindowState QtFormWindow::State() const {
  if (FMinimizedOnWayland) return WindowState::Minimized;
  const Qt::WindowStates state = windowStates();
  if (state & Qt::WindowMinimized) return WindowState::Minimized;
  if (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) return WindowState::Maximized;
  return WindowState::Normal;
}

void QtFormWindow::Show(int Command) {
  if (Command != SW_HIDE && !isVisible()) {
    PlaceBeforeFirstMap();
    if (std::exchange(FWithdrawn, false)) AwaitWithdrawal(*this);
  }
  if (Command == SW_HIDE && isVisible()) FWithdrawn = FrameExtentsRequest::WindowManagerRuns(*this);
  const bool minimize = Command == SW_MINIMIZE || Command == SW_SHOWMINIMIZED;
  if (OnWayland() && FMinimizedOnWayland && !minimize && Command != SW_SHOW) {
    // The compositor keeps a minimised surface off screen for good: a new
    // toplevel role for the same window brings it back.
    FMinimizedOnWayland = false;
    hide();
  } else if (OnWayland() && minimize && isVisible()) {
    FMinimizedOnWayland = true;
  }
  if (Command == SW_HIDE) FMinimizedOnWayland = false;
  const bool maximize = Command == SW_SHOWMAXIMIZED, restore = Command == SW_RESTORE || Command == SW_SHOWNORMAL;
  if ((maximize || restore) && maximize != bool(windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
    FStateAskedAt = std::chrono::steady_clock::now();
  switch (Command) {
    case SW_HIDE: hide(); break;
    case SW_SHOWMAXIMIZED:
      if (FBorder == Border::Borderless)
        showFullScreen();
      else
        showMaximized();
      MaximizeItself(true);
      break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE: showMinimized(); break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
      showNormal();
      MaximizeItself(false);
      break;
    default: show(); break;
  }
}

// As the system does on Windows, where a window is always maximised by it: with
// no window manager the window takes the whole of its screen (its monitor:
// there is no frame) and gets its bounds back on restore; Qt keeps the state.
void QtFormWindow::MaximizeItself(bool On) {
  if (On == FRestoreTo.has_value() || !isVisible() || QGuiApplication::platformName() != QLatin1String("xcb") ||
      FrameExtentsRequest::WindowManagerRuns(*this))
    return;
  if (On) {
    FRestoreTo = geometry();
    setGeometry(screen()->geometry());
  } else {
    setGeometry(*std::exchange(FRestoreTo, std::nullopt));
  }
}

POINT QtFormWindow::ScreenToClient(POINT Screen) const {
  // Qt's units round the client's corner under a ratio; X11 tells it exactly.
  if (devicePixelRatio() != 1.0 && handle() && OnX11()) {
    const QPoint corner = handle()->mapToGlobal(QPoint(0, 0));
    return {LONG(Screen.x - corner.x()), LONG(Screen.y - corner.y())};
  }
  const double ratio = devicePixelRatio();
  const QPointF local = mapFromGlobal(QPointF(Screen.x / ratio, Screen.y / ratio)) * ratio;
  return {LONG(std::lround(local.x())), LONG(std::lround(local.y()))};
}

RECT QtFormWindow::Bounds() const {
  const QRect frame = DeviceGeometry().marginsAdded(DeviceFrame());
  return {frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
}

void QtFormWindow::SetBounds(const WindowPlacement& At) {
  if (!FPlaced) return;  // the first show places it
  const QMargins frame = DeviceFrame();
  const QRect client(At.Left + frame.left(), At.Top + frame.top(), std::max(At.Width - frame.left() - frame.right(), 1),
                     std::max(At.Height - frame.top() - frame.bottom(), 1));
  const double ratio = devicePixelRatio();
  FAskedSize = InQtUnits(client.size(), ratio);
  FixSize(FAskedSize);
  setGeometry(QRect(InQtUnits(client.topLeft(), ratio), FAskedSize));
  RequestDevicePixels(client);
}

void QtFormWindow::SetBorder(Border Style) {
  const bool wasFullScreen = FBorder == Border::Borderless;
  FBorder = Style;
  Qt::WindowFlags flags = Qt::Window;
  switch (Style) {
    case Border::Sizeable: break;
    case Border::Single:
      flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
               Qt::WindowCloseButtonHint;
      break;
    case Border::Borderless: flags |= Qt::FramelessWindowHint; break;
    case Border::Dialog:
      flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
              Qt::WindowCloseButtonHint;
      break;
  }
  const bool wasVisible = isVisible();
  setFlags(flags);
  FixSize(size());
  if (wasVisible && !isVisible()) show();
  if (!isVisible() || State() != WindowState::Maximized || wasFullScreen == (Style == Border::Borderless)) return;
  FStateAskedAt = std::chrono::steady_clock::now();
  if (Style == Border::Borderless)
    showFullScreen();
  else
    showMaximized();
}

// A fixed border's window has its size as its least and largest: the window
// manager offers no resize. Set before each resize the program makes.
void QtFormWindow::FixSize(QSize Client) {
  constexpr int kLargest = (1 << 24) - 1;  // Qt's own bound of a window's size
  const bool fixed = FBorder == Border::Single || FBorder == Border::Dialog;
  setMinimumSize(fixed ? Client : QSize(0, 0));
  setMaximumSize(fixed ? Client : QSize(kLargest, kLargest));
}

QIcon IconOf(const IconPixels& Icon) {
  if (!Icon.Argb) return QIcon();
  // Format_ARGB32 is 0xAARRGGBB, alpha not premultiplied: the pixels as they
  // are, copied out of the caller's.
  const QImage image(reinterpret_cast<const uchar*>(Icon.Argb), Icon.Width, Icon.Height, Icon.Width * 4,
                     QImage::Format_ARGB32);
  return QIcon(QPixmap::fromImage(image.copy()));
}

void QtFormWindow::SetIcon(const IconPixels& Icon) {
  setIcon(IconOf(Icon));
  // Qt's xcb window leaves _NET_WM_ICON in its buffer until its loop next
  // waits: another client sees the change at once.
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 && x11->connection()) xcb_flush(x11->connection());
}

// The windows without an icon of their own take this one (a message box).
void QtBackend::SetApplicationIcon(const IconPixels& Icon) { QGuiApplication::setWindowIcon(IconOf(Icon)); }

void QtFormWindow::SetCursor(PointerShape Shape) {
  Qt::CursorShape shape = Qt::ArrowCursor;
  switch (Shape) {
    case PointerShape::Default: unsetCursor(); return;
    case PointerShape::Hidden: shape = Qt::BlankCursor; break;
    case PointerShape::Arrow: shape = Qt::ArrowCursor; break;
    case PointerShape::Cross: shape = Qt::CrossCursor; break;
    case PointerShape::IBeam: shape = Qt::IBeamCursor; break;
    case PointerShape::SizeAll: shape = Qt::SizeAllCursor; break;
    case PointerShape::SizeNS: shape = Qt::SizeVerCursor; break;
    case PointerShape::SizeWE: shape = Qt::SizeHorCursor; break;
    case PointerShape::HandPoint: shape = Qt::PointingHandCursor; break;
    case PointerShape::HourGlass: shape = Qt::WaitCursor; break;
    case PointerShape::No: shape = Qt::ForbiddenCursor; break;
  }
  setCursor(QCursor(shape));
}

// On xcb the restack asked of the server itself, as Xlib's XRaiseWindow does:
// Qt's raise() of a window that is not active was now and then lost under
// openbox.
void QtFormWindow::Raise() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection() || !handle()) {
    raise();
    return;
  }
  const quint32 above = XCB_STACK_MODE_ABOVE;
  xcb_configure_window(x11->connection(), xcb_window_t(winId()), XCB_CONFIG_WINDOW_STACK_MODE, &above);
  xcb_flush(x11->connection());
}

// Queued on the window: destroyed before its turn, it takes the call with it.
void QtFormWindow::Post(std::function<void()> Call) {
  QMetaObject::invokeMethod(this, std::move(Call), Qt::QueuedConnection);
}

void QtFormWindow::PlaceBeforeFirstMap() {
  if (std::exchange(FPlaced, true)) return;
  create();  // asks for the frame extents, if nothing has created the window yet
  // Without a frame told in advance (no window manager, or one that does not
  // answer), the client area takes the bounds until the frame is known.
  const std::optional<QMargins> extents = FFrameExtents.Await();
  const WindowPlacement at = FEvents.Placement();
  const QMargins frame = extents ? *extents : QMargins();
  const QSize device(at.Width - frame.left() - frame.right(), at.Height - frame.top() - frame.bottom());
  if (device.width() < 1 || device.height() < 1) return;
  if (extents) FPlacedFrame = frame;
  const double ratio = devicePixelRatio();
  const QSize client = InQtUnits(device, ratio);
  const QPoint corner = InQtUnits(QPoint(at.Left, at.Top), ratio);
  // Nothing asked when nothing changes: weston's XWayland window manager
  // answers a request on an unmapped window by moving it to (32, 32) (its
  // frame's shadow), and a map that comes after that answer is placed there.
  if (DeviceGeometry() == QRect(QPoint(at.Left, at.Top), device) && client == size() && framePosition() == corner)
    return;
  FAskedSize = client;
  FixSize(client);
  resize(client);
  setFramePosition(corner);
  RequestDevicePixels(QRect(QPoint(at.Left, at.Top), device));
}

// Once the window manager has framed the window, shrink the client area so
// that frame and client together take the stored outer size, unless it was
// sized for this frame before the map or the window manager chose another size
// (a tiling one: it refuses the request, and Qt would take the refused size as
// the window's until the next resize). On X11 the frame is the one the window
// manager tells, as on the X11 backend: Qt's frame margins take in all of the
// window manager's frame window, under weston's XWayland its invisible shadow
// too. On Wayland it is Qt's own decoration.
void QtFormWindow::FitOuterFrame() {
  if (FOuterFrameFitted || !isVisible() || frameMargins().isNull()) return;
  QMargins frame = DeviceFrame();
  if (OnX11()) {
    // Told by the window manager, and believed only while plausible.
    const std::optional<QMargins> told = FrameExtentsRequest::Published(*this);
    if (!told || told->isNull()) return;
    frame = *told;
  }
  FOuterFrameFitted = true;
  if (frame == FPlacedFrame || windowStates() != Qt::WindowNoState || size() != FAskedSize) return;
  const WindowPlacement at = FEvents.Placement();
  // One request for place and size: the client area's, inside the frame.
  const QRect client(at.Left + frame.left(), at.Top + frame.top(), at.Width - frame.left() - frame.right(),
                     at.Height - frame.top() - frame.bottom());
  const double ratio = devicePixelRatio();
  FixSize(InQtUnits(client.size(), ratio));
  setGeometry(QRect(InQtUnits(client.topLeft(), ratio), InQtUnits(client.size(), ratio)));
  RequestDevicePixels(client);
}

}  // namespace orvane::platform
