#include "form_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <utility>

#include <QScreen>

#include "qt_backend.h"

namespace orvane::platform {

namespace {

// Device pixels, as the window manager tells them, in Qt's units.
QMargins InWindowUnits(const QMargins& Frame, double Ratio) {
  return QMargins(int(std::lround(Frame.left() / Ratio)), int(std::lround(Frame.top() / Ratio)),
                  int(std::lround(Frame.right() / Ratio)), int(std::lround(Frame.bottom() / Ratio)));
}

}  // namespace

QtFormWindow::QtFormWindow(WindowEvents& Events, const WindowPlacement& At) : FEvents(Events) {
  setSurfaceType(QSurface::OpenGLSurface);
  setTitle(QString::fromStdString(At.Title));
  // The stored bounds are the outer frame. Until the window manager tells its
  // frame, the client area takes the whole outer size. Size first: resize()
  // places by the client area, setFramePosition() by the frame's corner.
  FAskedSize = QSize(At.Width, At.Height);
  resize(FAskedSize);
  setFramePosition(QPoint(At.Left, At.Top));
}

std::unique_ptr<FormWindow> QtBackend::CreateWindow(WindowEvents& Events, const WindowPlacement& At) {
  return std::make_unique<QtFormWindow>(Events, At);
}

void QtFormWindow::SetTitle(const std::string& Title) { setTitle(QString::fromStdString(Title)); }

int QtFormWindow::ClientWidth() const { return int(std::lround(width() * devicePixelRatio())); }
int QtFormWindow::ClientHeight() const { return int(std::lround(height() * devicePixelRatio())); }

WindowState QtFormWindow::State() const {
  const Qt::WindowStates state = windowStates();
  if (state & Qt::WindowMinimized) return WindowState::Minimized;
  if (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) return WindowState::Maximized;
  return WindowState::Normal;
}

void QtFormWindow::Show(int Command) {
  if (Command != SW_HIDE && !isVisible()) PlaceBeforeFirstMap();
  switch (Command) {
    case SW_HIDE: hide(); break;
    case SW_SHOWMAXIMIZED:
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
  const double ratio = devicePixelRatio();
  const QPointF local = mapFromGlobal(QPointF(Screen.x / ratio, Screen.y / ratio)) * ratio;
  return {LONG(std::lround(local.x())), LONG(std::lround(local.y()))};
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
  const QMargins frame = extents ? InWindowUnits(*extents, devicePixelRatio()) : QMargins();
  const QSize client(at.Width - frame.left() - frame.right(), at.Height - frame.top() - frame.bottom());
  if (client.width() < 1 || client.height() < 1) return;
  if (extents) FPlacedFrame = frame;
  // Nothing asked when nothing changes: weston's XWayland window manager
  // answers a request on an unmapped window by moving it to (32, 32) (its
  // frame's shadow), and a map that comes after that answer is placed there.
  if (client == size() && framePosition() == QPoint(at.Left, at.Top)) return;
  FAskedSize = client;
  resize(client);
  setFramePosition(QPoint(at.Left, at.Top));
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
  QMargins frame = frameMargins();
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    // Told by the window manager, and believed only while plausible.
    const std::optional<QMargins> told = FrameExtentsRequest::Published(*this);
    if (!told || told->isNull()) return;
    frame = InWindowUnits(*told, devicePixelRatio());
  }
  FOuterFrameFitted = true;
  if (frame == FPlacedFrame || windowStates() != Qt::WindowNoState || size() != FAskedSize) return;
  const WindowPlacement at = FEvents.Placement();
  // One request for place and size: the client area's, inside the frame.
  setGeometry(QRect(at.Left + frame.left(), at.Top + frame.top(), at.Width - frame.left() - frame.right(),
                    at.Height - frame.top() - frame.bottom()));
}

}  // namespace orvane::platform
