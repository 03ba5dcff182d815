// The one place where Qt events become window messages: sizes and positions in
// device pixels, positions as 16-bit fields, keys as virtual-key codes, the
// window manager's maximise and restore as system commands.
#include <QExposeEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlatformSurfaceEvent>
#include <QWheelEvent>
#include <QWindowStateChangeEvent>
#include <algorithm>
#include <cmath>

#include "accessibility.h"
#include "form_window.h"
#include "keys.h"
#include "qt_backend.h"

namespace orvane::platform {

namespace {

// Modifier keys as of the message being handled, for KeyDown.
HeldModifiers gHeld;

// Qt's xcb plugin turns a wheel into the other axis while Alt is held; the
// wayland plugin leaves it alone.
bool WheelAxesSwapped(Qt::KeyboardModifiers modifiers) {
  static const bool xcb = QGuiApplication::platformName() == QLatin1String("xcb");
  return xcb && (modifiers & Qt::AltModifier);
}

WORD Field16(double devicePixels) { return WORD(int(std::lround(devicePixels)) & 0xFFFF); }

WPARAM MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  WPARAM flags = 0;
  if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
  if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) flags |= MK_MBUTTON;
  if (buttons & Qt::XButton1) flags |= MK_XBUTTON1;
  if (buttons & Qt::XButton2) flags |= MK_XBUTTON2;
  if (modifiers & Qt::ShiftModifier) flags |= MK_SHIFT;
  if (modifiers & Qt::ControlModifier) flags |= MK_CONTROL;
  return flags;
}

// The message of a button press, release or double click; 0 for other buttons.
UINT ButtonMessage(QEvent::Type type, Qt::MouseButton button) {
  const int kind = type == QEvent::MouseButtonPress ? 0 : type == QEvent::MouseButtonRelease ? 1 : 2;
  switch (button) {
    case Qt::LeftButton: return WM_LBUTTONDOWN + kind;
    case Qt::RightButton: return WM_RBUTTONDOWN + kind;
    case Qt::MiddleButton: return WM_MBUTTONDOWN + kind;
    case Qt::XButton1:
    case Qt::XButton2: return WM_XBUTTONDOWN + kind;
    default: return 0;
  }
}

// What the window manager did, as the system command it stands for.
WPARAM SystemCommandFor(Qt::WindowStates state) {
  if (state & Qt::WindowMinimized) return SC_MINIMIZE;
  if (state & Qt::WindowMaximized) return SC_MAXIMIZE;
  return SC_RESTORE;
}

}  // namespace

bool QtFormWindow::Translate(QEvent* Event) {
  const double ratio = devicePixelRatio();
  switch (Event->type()) {
    case QEvent::Resize: {
      const WPARAM kind = windowStates() & Qt::WindowMinimized   ? SIZE_MINIMIZED
                          : windowStates() & Qt::WindowMaximized ? SIZE_MAXIMIZED
                                                                 : SIZE_RESTORED;
      FitOuterFrame();
      Send(WM_SIZE, kind, MAKELPARAM(WORD(ClientWidth()), WORD(ClientHeight())));
      return true;
    }
    case QEvent::Move: FitOuterFrame(); return false;
    case QEvent::Expose:
      FitOuterFrame();
      if (isExposed()) {
        Send(WM_PAINT, 0, 0);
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
      Send(WM_CLOSE, 0, 0);
      Event->ignore();
      return true;
    case QEvent::WindowStateChange: {
      // A change this program asked for arrives with the old state already
      // updated; a different old state means the window manager made it.
      const auto* change = static_cast<QWindowStateChangeEvent*>(Event);
      if (change->oldState() != windowStates()) Send(WM_SYSCOMMAND, SystemCommandFor(windowStates()), 0);
      return false;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      const auto* key = static_cast<QKeyEvent*>(Event);
      const bool press = Event->type() == QEvent::KeyPress;
      if (!press && key->isAutoRepeat()) return true;  // a repeat is one more press
      gHeld = ModifiersOf(*key);
      // The Alt key itself counts as held on its release too, as on Windows.
      const bool altKey = key->key() == Qt::Key_Alt;
      const bool alt = gHeld.AltDown() || altKey;
      const bool system = gHeld.SystemKey() || (altKey && !gHeld.ControlDown());
      const LPARAM data = 1 | LPARAM(key->nativeScanCode() & 0xFF) << 16 | LPARAM(alt) << 29 |
                          LPARAM(key->isAutoRepeat()) << 30 | LPARAM(!press) << 31;
      const UINT msg = press ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
      Send(msg, VirtualKeyOf(*key), data);
      return true;
    }
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
      const auto* mouse = static_cast<QMouseEvent*>(Event);
      gHeld = ModifiersOf(mouse->modifiers());
      const LPARAM position =
          MAKELPARAM(Field16(mouse->position().x() * ratio), Field16(mouse->position().y() * ratio));
      const WPARAM flags = MouseFlags(mouse->buttons(), mouse->modifiers());
      if (Event->type() == QEvent::MouseMove) {
        Send(WM_MOUSEMOVE, flags, position);
        return true;
      }
      // Qt reports the second press of a double click as a press followed by a
      // double click; the double click alone stands for it.
      if (Event->type() == QEvent::MouseButtonPress && (mouse->flags() & Qt::MouseEventCreatedDoubleClick)) return true;
      if (const UINT msg = ButtonMessage(Event->type(), mouse->button())) Send(msg, flags, position);
      return true;
    }
    case QEvent::Wheel: {
      const auto* wheel = static_cast<QWheelEvent*>(Event);
      gHeld = ModifiersOf(wheel->modifiers());
      // The wheel zooms whatever keys are held: undo the toolkit's swap.
      const QPoint angle =
          WheelAxesSwapped(wheel->modifiers()) ? wheel->angleDelta().transposed() : wheel->angleDelta();
      const UINT msg = angle.y() != 0 || angle.x() == 0 ? WM_MOUSEWHEEL : WM_MOUSEHWHEEL;
      const int delta = std::clamp(msg == WM_MOUSEWHEEL ? angle.y() : angle.x(), -32768, 32767);
      const QPointF screen = wheel->globalPosition() * ratio;
      const WPARAM flags = MouseFlags(wheel->buttons(), wheel->modifiers()) | WPARAM(WORD(delta)) << 16;
      Send(msg, flags, MAKELPARAM(Field16(screen.x()), Field16(screen.y())));
      return true;
    }
    default: return false;
  }
}

bool QtFormWindow::event(QEvent* Event) { return Translate(Event) || QWindow::event(Event); }

bool QtBackend::KeyDown(int VirtualKey) const {
  // AltGr holds Ctrl and Alt both, as on Windows.
  return (VirtualKey == VK_SHIFT && gHeld.Shift) || (VirtualKey == VK_CONTROL && gHeld.ControlDown()) ||
         (VirtualKey == VK_MENU && gHeld.AltDown());
}

}  // namespace orvane::platform
