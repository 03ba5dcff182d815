// The one place where X events become a form's window messages: sizes and
// positions in X pixels (device pixels: no scaling), positions as 16-bit
// fields, keys as virtual-key codes by the key rule, the window manager's
// maximise, minimise and restore as system commands. The rules are the Qt
// backend's, so that one table of cases holds both.
#include <X11/keysym.h>

#include <cstdlib>

#include "display_backend.h"
#include "form_window.h"

namespace orvane::platform::x11 {

namespace {

// Qt's double-click rules: the second press of the same button within this
// time, without the pointer moving farther than the distance in between.
constexpr Time kDoubleClickMs = 400;
constexpr int kDoubleClickDistance = 5;

WORD Field16(int value) { return WORD(value & 0xFFFF); }

}  // namespace

void X11FormWindow::Handle(XEvent& Event) {
  const std::shared_ptr<bool> alive = FAlive;
  switch (Event.type) {
    case ConfigureNotify: {
      const XConfigureEvent& configure = Event.xconfigure;
      // A sent one tells the position alone (ICCCM 4.1.5); any client may send it.
      if (configure.send_event || configure.serial < FResizeSerial) return;
      if (configure.width != FServerWidth || configure.height != FServerHeight) {
        FServerWidth = configure.width;
        FServerHeight = configure.height;
        FBackend.Resized(*this);
      }
      if (configure.width == FWidth && configure.height == FHeight) return;
      // The window manager may resize before it says why: take its state
      // first, so that its system command comes before the size it made.
      if (FShown) {
        ReadState();
        if (!*alive) return;
      }
      Resized(configure.width, configure.height);
      return;
    }
    case Expose: {
      if (Event.xexpose.count > 0) return;
      XEvent more;
      while (XCheckTypedWindowEvent(FBackend.X.Dpy, FId, Expose, &more)) {
      }
      FExposed = FMapped;
      if (FExposed) Deliver(WM_PAINT, 0, 0);
      return;
    }
    case MapNotify:
      FMapped = true;
      FitOuterFrame();
      return;
    case UnmapNotify:
      if (Event.xunmap.window != FId) return;
      FMapped = false;
      FExposed = false;
      return;
    case DestroyNotify:
      if (Event.xdestroywindow.window != FId) return;
      FGone = true;
      FMapped = FExposed = false;
      if (FBackend.IsMain(this)) EndWithDestroyedWindow();
      return;
    case PropertyNotify: {
      const Atoms& a = FBackend.X.A;
      if (Event.xproperty.atom == a.NetWmState || Event.xproperty.atom == a.WmState) {
        if (FShown) ReadState();
      } else if (Event.xproperty.atom == a.NetFrameExtents) {
        FitOuterFrame();
      }
      return;
    }
    case ClientMessage: {
      const XClientMessageEvent& message = Event.xclient;
      const Atoms& a = FBackend.X.A;
      if (message.message_type != a.WmProtocols || message.format != 32) return;
      if (Atom(message.data.l[0]) == a.WmDeleteWindow) Deliver(WM_CLOSE, 0, 0);
      if (Atom(message.data.l[0]) == a.NetWmPing) AnswerPing(message);
      return;
    }
    case KeyPress:
    case KeyRelease: TranslateKey(Event.xkey); return;
    case ButtonPress:
    case ButtonRelease: TranslateButton(Event.xbutton); return;
    case MotionNotify: TranslateMotion(Event.xmotion); return;
    default: return;
  }
}

void X11FormWindow::AnswerPing(const XClientMessageEvent& Event) {
  XEvent reply{};
  reply.xclient = Event;
  reply.xclient.window = FBackend.X.Root;
  XSendEvent(FBackend.X.Dpy, FBackend.X.Root, False, SubstructureNotifyMask | SubstructureRedirectMask, &reply);
  XFlush(FBackend.X.Dpy);
}

void X11FormWindow::TranslateKey(const XKeyEvent& Event) {
  Keyboard::Key key;
  if (!FBackend.Keys->Translate(Event, key)) return;  // the release inside an auto-repeat
  FBackend.Held = key.Held;
  const bool press = Event.type == KeyPress;
  // The Alt key itself counts as held on its release too, as on Windows.
  const bool alt = key.Held.AltDown() || key.AltKey;
  const bool system = key.Held.SystemKey() || (key.AltKey && !key.Held.ControlDown());
  const LPARAM data =
      1 | LPARAM(Event.keycode & 0xFF) << 16 | LPARAM(alt) << 29 | LPARAM(key.Repeat) << 30 | LPARAM(!press) << 31;
  const UINT msg = press ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  Deliver(msg, VirtualKeyOf(key.Physical), data);
}

namespace {

WPARAM MouseFlags(unsigned state, bool back, bool forward) {
  WPARAM flags = 0;
  if (state & Button1Mask) flags |= MK_LBUTTON;
  if (state & Button2Mask) flags |= MK_MBUTTON;
  if (state & Button3Mask) flags |= MK_RBUTTON;
  if (back) flags |= MK_XBUTTON1;
  if (forward) flags |= MK_XBUTTON2;
  if (state & ShiftMask) flags |= MK_SHIFT;
  if (state & ControlMask) flags |= MK_CONTROL;
  return flags;
}

}  // namespace

void X11FormWindow::TranslateButton(const XButtonEvent& Event) {
  FBackend.Held = FBackend.Keys->HeldIn(Event.state);
  const bool press = Event.type == ButtonPress;
  const unsigned button = Event.button;
  if (button >= 4 && button <= 7) {
    // A notch of a wheel, or of its tilt: a press alone.
    if (!press) return;
    const int delta = button == 4 || button == 6 ? 120 : -120;  // away from the user, or left, is positive
    const UINT msg = button <= 5 ? WM_MOUSEWHEEL : WM_MOUSEHWHEEL;
    const WPARAM flags = MouseFlags(Event.state, FBackDown, FForwardDown) | WPARAM(WORD(delta)) << 16;
    Deliver(msg, flags, MAKELPARAM(Field16(Event.x_root), Field16(Event.y_root)));
    return;
  }
  UINT down;
  unsigned mask = 0;
  switch (button) {
    case 1: down = WM_LBUTTONDOWN, mask = Button1Mask; break;
    case 2: down = WM_MBUTTONDOWN, mask = Button2Mask; break;
    case 3: down = WM_RBUTTONDOWN, mask = Button3Mask; break;
    case 8:
      down = WM_XBUTTONDOWN;
      FBackDown = press;
      break;
    case 9:
      down = WM_XBUTTONDOWN;
      FForwardDown = press;
      break;
    default: return;
  }
  // The core state is the one before the event; the message carries the one after.
  const unsigned state = press ? Event.state | mask : Event.state & ~mask;
  const WPARAM flags = MouseFlags(state, FBackDown, FForwardDown);
  UINT msg = press ? down : down + 1;
  if (press) {
    if (button == FClickButton && Event.time - FClickTime < kDoubleClickMs) {
      msg = down + 2;  // the double click stands for the second press
      FClickButton = 0;
    } else {
      FClickButton = button;
      FClickTime = Event.time;
      FClickX = Event.x_root;
      FClickY = Event.y_root;
    }
  }
  Deliver(msg, flags, MAKELPARAM(Field16(Event.x), Field16(Event.y)));
}

void X11FormWindow::TranslateMotion(const XMotionEvent& Event) {
  FBackend.Held = FBackend.Keys->HeldIn(Event.state);
  if (FClickButton && (std::abs(Event.x_root - FClickX) > kDoubleClickDistance ||
                       std::abs(Event.y_root - FClickY) > kDoubleClickDistance))
    FClickButton = 0;
  Deliver(WM_MOUSEMOVE, MouseFlags(Event.state, FBackDown, FForwardDown),
          MAKELPARAM(Field16(Event.x), Field16(Event.y)));
}

}  // namespace orvane::platform::x11
