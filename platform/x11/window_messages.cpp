// The one place where X events become the typed calls of a form's
// WindowEvents: sizes and positions in X pixels (device pixels: no scaling),
// keys as their key code and keysyms, the window manager's maximise, minimise
// and restore as state changes.
#include "display_backend.h"
#include "form_window.h"

namespace orvane::platform::x11 {

void X11FormWindow::Handle(XEvent& Event) {
  const std::shared_ptr<bool> alive = FAlive;
  switch (Event.type) {
    case ConfigureNotify: {
      const XConfigureEvent& configure = Event.xconfigure;
      // A sent one tells the position alone (ICCCM 4.1.5); any client may
      // send it, so the position is read back from the server.
      if (FShown && FMapped && configure.serial >= FResizeSerial) {
        Moved();
        if (!*alive) return;
      }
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
      if (FExposed) FEvents.WindowExposed();
      return;
    }
    case MapNotify:
      FMapped = true;
      Moved();
      if (!*alive) return;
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
      if (HandleDrag(message)) return;
      if (message.message_type != a.WmProtocols || message.format != 32) return;
      if (Atom(message.data.l[0]) == a.WmDeleteWindow) FEvents.CloseRequested();
      if (Atom(message.data.l[0]) == a.NetWmPing) AnswerPing(message);
      return;
    }
    case KeyPress:
    case KeyRelease: TranslateKey(Event.xkey); return;
    case ButtonPress:
    case ButtonRelease: TranslateButton(Event.xbutton); return;
    case MotionNotify: TranslateMotion(Event.xmotion); return;
    case FocusIn:
    case FocusOut:
      // Grabs (a window manager's key bindings) move no focus.
      if (Event.xfocus.mode == NotifyNormal || Event.xfocus.mode == NotifyWhileGrabbed)
        FEvents.FocusChanged(Event.type == FocusIn);
      return;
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
  if (Event.type == KeyPress) {
    const std::shared_ptr<bool> alive = FAlive;  // a key handler may destroy its form
    FEvents.KeyPressed(key.Physical, key.Repeat, key.Held);
    if (!key.Text.empty() && *alive) FEvents.TextTyped(key.Text);
  } else {
    FEvents.KeyReleased(key.Physical, key.Held);
  }
}

HeldInput X11FormWindow::HeldIn(unsigned State) const {
  HeldInput held{FBackend.Keys->HeldIn(State)};
  if (State & Button1Mask) held.Buttons |= unsigned(MouseButton::Left);
  if (State & Button2Mask) held.Buttons |= unsigned(MouseButton::Middle);
  if (State & Button3Mask) held.Buttons |= unsigned(MouseButton::Right);
  if (FBackDown) held.Buttons |= unsigned(MouseButton::Back);
  if (FForwardDown) held.Buttons |= unsigned(MouseButton::Forward);
  return held;
}

void X11FormWindow::TranslateButton(const XButtonEvent& Event) {
  const bool press = Event.type == ButtonPress;
  const unsigned button = Event.button;
  if (button >= 4 && button <= 7) {
    // A notch of a wheel, or of its tilt: a press alone.
    if (!press) return;
    const int delta = button == 4 || button == 6 ? 120 : -120;  // away from the user, or left, is positive
    const bool vertical = button <= 5;
    FEvents.WheelTurned(vertical ? 0 : delta, vertical ? delta : 0, POINT{Event.x_root, Event.y_root},
                        HeldIn(Event.state));
    return;
  }
  MouseButton which;
  switch (button) {
    case 1: which = MouseButton::Left; break;
    case 2: which = MouseButton::Middle; break;
    case 3: which = MouseButton::Right; break;
    case 8:
      which = MouseButton::Back;
      FBackDown = press;
      break;
    case 9:
      which = MouseButton::Forward;
      FForwardDown = press;
      break;
    default: return;
  }
  const POINT at{Event.x, Event.y};
  if (press)
    FEvents.ButtonPressed(which, at, std::uint32_t(Event.time), HeldIn(Event.state));
  else
    FEvents.ButtonReleased(which, at, HeldIn(Event.state));
}

void X11FormWindow::TranslateMotion(const XMotionEvent& Event) {
  FEvents.PointerMoved(POINT{Event.x, Event.y}, HeldIn(Event.state));
}

}  // namespace orvane::platform::x11
