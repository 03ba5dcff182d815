// The one place where Qt events become the typed calls of a form's
// WindowEvents: sizes and positions in device pixels, keys as their X key code
// and keysyms, the window manager's maximise and restore as state changes.
#include <xcb/xcb.h>
#include <QDropEvent>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlatformSurfaceEvent>
#include <QPointer>
#include <QWheelEvent>
#include <QWindowStateChangeEvent>
#include <cmath>
#include <utility>

#include "../uri_list.h"
#include "accessibility.h"
#include "form_window.h"
#include "keys.h"
#include "managed_state.h"
#include "qt_backend.h"

namespace orvane::platform {

namespace {

// Qt's xcb plugin turns a wheel into the other axis while Alt is held; the
// wayland plugin leaves it alone.
bool WheelAxesSwapped(Qt::KeyboardModifiers modifiers) {
  static const bool xcb = QGuiApplication::platformName() == QLatin1String("xcb");
  return xcb && (modifiers & Qt::AltModifier);
}

POINT DevicePoint(QPointF at, double ratio) {
  return {LONG(std::lround(at.x() * ratio)), LONG(std::lround(at.y() * ratio))};
}

HeldInput HeldIn(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  HeldInput held{ModifiersOf(modifiers)};
  if (buttons & Qt::LeftButton) held.Buttons |= unsigned(MouseButton::Left);
  if (buttons & Qt::RightButton) held.Buttons |= unsigned(MouseButton::Right);
  if (buttons & Qt::MiddleButton) held.Buttons |= unsigned(MouseButton::Middle);
  if (buttons & Qt::XButton1) held.Buttons |= unsigned(MouseButton::Back);
  if (buttons & Qt::XButton2) held.Buttons |= unsigned(MouseButton::Forward);
  return held;
}

// The button of a press or release; false for the buttons no message has.
bool ButtonOf(Qt::MouseButton button, MouseButton& out) {
  switch (button) {
    case Qt::LeftButton: out = MouseButton::Left; return true;
    case Qt::RightButton: out = MouseButton::Right; return true;
    case Qt::MiddleButton: out = MouseButton::Middle; return true;
    case Qt::XButton1: out = MouseButton::Back; return true;
    case Qt::XButton2: out = MouseButton::Forward; return true;
    default: return false;
  }
}

WindowState StateOf(Qt::WindowStates state) {
  if (state & Qt::WindowMinimized) return WindowState::Minimized;
  if (state & Qt::WindowMaximized) return WindowState::Maximized;
  return WindowState::Normal;
}

}  // namespace

// Qt takes a state the window manager made from _NET_WM_STATE, which fluxbox
// and icewm write only after the resize it brings: the size would come as a
// restored one. The state is read from the server then, unless this program
// lately asked to maximise or restore (its request may not have reached the
// server's state yet).
WindowState QtFormWindow::StateForSize() {
  using namespace std::chrono_literals;
  const WindowState qt = State();
  if (qt == WindowState::Minimized || std::chrono::steady_clock::now() - FStateAskedAt < 1s) return qt;
  const std::optional<bool> maximized = MaximizedOnServer(*this);
  if (!maximized || *maximized == (qt == WindowState::Maximized)) return qt;
  // Without a window manager the window maximises itself, with no state on the server.
  if (!FrameExtentsRequest::WindowManagerRuns(*this)) return qt;
  return *maximized ? WindowState::Maximized : WindowState::Normal;
}

bool QtFormWindow::Translate(QEvent* Event) {
  const double ratio = devicePixelRatio();
  switch (Event->type()) {
    case QEvent::Resize: ReportSize(); return true;
    case QEvent::Move: {
      // Told already when the server's news came before Qt's.
      if (ratio != 1.0 && DeviceGeometry().topLeft() == FToldOrigin) return false;
      const QPointer<QtFormWindow> alive(this);  // a handler may destroy its form
      ReportOrigin();
      return !alive;
    }
    case QEvent::Expose:
      FitOuterFrame();
      if (isExposed()) {
        FEvents.WindowExposed();
        ReleaseAccessibilityRoot();
      }
      return true;
    case QEvent::PlatformSurface:
      // The native window exists and is not mapped yet: ask for its frame.
      if (static_cast<QPlatformSurfaceEvent*>(Event)->surfaceEventType() == QPlatformSurfaceEvent::SurfaceCreated)
        FFrameExtents.Send(*this);
      return false;
    case QEvent::Close:
      // The form decides; Qt must not destroy the window behind its back.
      FEvents.CloseRequested();
      Event->ignore();
      return true;
    case QEvent::WindowStateChange: {
      // A change this program asked for arrives with the old state already
      // updated; a different old state means the window manager made it.
      const auto* change = static_cast<QWindowStateChangeEvent*>(Event);
      if (change->oldState() != windowStates() &&
          std::exchange(FReportedAhead, std::nullopt) != StateOf(windowStates()))
        FEvents.StateChanged(StateOf(windowStates()));
      return false;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut: FEvents.FocusChanged(Event->type() == QEvent::FocusIn); return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      const auto* key = static_cast<QKeyEvent*>(Event);
      if (Event->type() == QEvent::KeyRelease) {
        if (!key->isAutoRepeat()) FEvents.KeyReleased(PhysicalKeyOf(*key), ModifiersOf(*key));
        return true;  // a repeat is one more press
      }
      const PhysicalKey physical = PhysicalKeyOf(*key);
      const HeldModifiers held = ModifiersOf(*key);
      const std::string text = TypedTextOf(*key, physical, held);
      const QPointer<QtFormWindow> alive(this);  // a key handler may destroy its form
      FEvents.KeyPressed(physical, key->isAutoRepeat(), held);
      if (alive && !text.empty()) FEvents.TextTyped(text);
      return true;
    }
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
      const auto* mouse = static_cast<QMouseEvent*>(Event);
      const POINT at = DevicePoint(mouse->position(), ratio);
      const HeldInput held = HeldIn(mouse->buttons(), mouse->modifiers());
      MouseButton button;
      if (Event->type() == QEvent::MouseMove)
        FEvents.PointerMoved(at, held);
      else if (!ButtonOf(mouse->button(), button))
        return true;
      else if (Event->type() == QEvent::MouseButtonPress)
        FEvents.ButtonPressed(button, at, std::uint32_t(mouse->timestamp()), held);
      else
        FEvents.ButtonReleased(button, at, held);
      return true;
    }
    // The portable half tells double clicks from the presses.
    case QEvent::MouseButtonDblClick: return true;
    case QEvent::Wheel: {
      const auto* wheel = static_cast<QWheelEvent*>(Event);
      // The wheel zooms whatever keys are held: undo the toolkit's swap.
      const QPoint angle =
          WheelAxesSwapped(wheel->modifiers()) ? wheel->angleDelta().transposed() : wheel->angleDelta();
      FEvents.WheelTurned(angle.x(), angle.y(), DevicePoint(wheel->globalPosition(), ratio),
                          HeldIn(wheel->buttons(), wheel->modifiers()));
      return true;
    }
    // Files: only where the form takes them, and only as a list of URIs,
    // which the portable parser reads as it does X11's.
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(Event);
      if (FAcceptsFiles && drag->mimeData()->hasFormat(QStringLiteral("text/uri-list")))
        drag->acceptProposedAction();
      else
        drag->ignore();
      return true;
    }
    case QEvent::DragLeave: return true;
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(Event);
      if (!FAcceptsFiles) {
        drop->ignore();
        return true;
      }
      const QByteArray list = drop->mimeData()->data(QStringLiteral("text/uri-list"));
      const std::vector<std::string> paths =
          LocalPathsOf(std::string_view(list.constData(), std::size_t(list.size())), ThisHostName());
      if (paths.empty()) {
        drop->ignore();
        return true;
      }
      drop->acceptProposedAction();
      FEvents.FilesDropped(paths, DevicePoint(drop->position(), ratio));
      return true;
    }
    default: return false;
  }
}

bool QtFormWindow::event(QEvent* Event) { return Translate(Event) || QWindow::event(Event); }

void QtFormWindow::ReportSize() {
  FitOuterFrame();
  const WindowState state = StateForSize();
  if (state != State() && state != FReportedAhead) {
    // Its system command before the size it made, as on the X11 backend.
    FReportedAhead = state;
    const QPointer<QtFormWindow> alive(this);  // a handler may destroy its form
    FEvents.StateChanged(state);
    if (!alive) return;
  }
  FToldSize = QSize(ClientWidth(), ClientHeight());
  FEvents.SizeChanged(FToldSize.width(), FToldSize.height(), state);
}

void QtFormWindow::ReportOrigin() {
  FitOuterFrame();
  FToldOrigin = DeviceGeometry().topLeft();
  FEvents.WindowMoved(POINT{FToldOrigin->x(), FToldOrigin->y()});
}

// On a scaled screen Qt's units may not show a change of device pixels (401
// and 402 pixels are both 201 units at a ratio of 2): Qt then sends no resize
// or move, and the form hears of it from the server's configure instead, once
// Qt has taken the new geometry.
bool QtFormWindow::nativeEvent(const QByteArray& EventType, void* Message, qintptr* Result) {
  if (devicePixelRatio() != 1.0 && EventType == "xcb_generic_event_t" &&
      (static_cast<const xcb_generic_event_t*>(Message)->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY &&
      !std::exchange(FGeometryCheckPosted, true))
    Post([this] { ReportDeviceGeometry(); });
  return QWindow::nativeEvent(EventType, Message, Result);
}

void QtFormWindow::ReportDeviceGeometry() {
  FGeometryCheckPosted = false;
  if (!isVisible()) return;
  const QRect device = DeviceGeometry();
  const QPointer<QtFormWindow> alive(this);  // a handler may destroy its form
  if (device.size() != FToldSize) ReportSize();
  if (alive && device.topLeft() != FToldOrigin) ReportOrigin();
}

}  // namespace orvane::platform
