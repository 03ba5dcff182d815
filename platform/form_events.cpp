// The events a form's base window procedure raises, from window messages and
// platform calls only.
#include <orvane/platform/forms.h>
#include <orvane/platform/shellapi.h>

#include <utility>

#include "form_extension.h"
#include "form_link.h"

namespace orvane::platform {

namespace {

// Key messages carry no modifier flags, so the state is asked for. GetKeyState sets its top bit
// while a key is down, which makes the result negative; the toggle bit at the low end does not
// count.
TShiftState KeyShift() {
  TShiftState shift;
  if (GetKeyState(VK_SHIFT) < 0) shift << ssShift;
  if (GetKeyState(VK_CONTROL) < 0) shift << ssCtrl;
  if (GetKeyState(VK_MENU) < 0) shift << ssAlt;
  return shift;
}

// The button and key flags of a mouse message; Alt is not among them.
TShiftState MouseShift(WPARAM flags) {
  TShiftState shift;
  if (flags & MK_SHIFT) shift << ssShift;
  if (flags & MK_CONTROL) shift << ssCtrl;
  if (GetKeyState(VK_MENU) < 0) shift << ssAlt;
  if (flags & MK_LBUTTON) shift << ssLeft;
  if (flags & MK_RBUTTON) shift << ssRight;
  if (flags & MK_MBUTTON) shift << ssMiddle;
  return shift;
}

struct ButtonMessage {
  bool IsButton = false;
  TMouseButton Button = mbLeft;
  bool Down = false;
  bool Double = false;
};

// A double click comes in place of the second press, so it counts as Down with Double set, and
// OnMouseDown gets it: WM_RBUTTONDBLCLK gives {true, mbRight, true, true}. Other messages get the
// defaults, whose IsButton is false.
ButtonMessage ButtonOf(UINT msg) {
  switch (msg) {
    case WM_LBUTTONDOWN: return {true, mbLeft, true, false};
    case WM_LBUTTONUP: return {true, mbLeft, false, false};
    case WM_LBUTTONDBLCLK: return {true, mbLeft, true, true};
    case WM_RBUTTONDOWN: return {true, mbRight, true, false};
    case WM_RBUTTONUP: return {true, mbRight, false, false};
    case WM_RBUTTONDBLCLK: return {true, mbRight, true, true};
    case WM_MBUTTONDOWN: return {true, mbMiddle, true, false};
    case WM_MBUTTONUP: return {true, mbMiddle, false, false};
    case WM_MBUTTONDBLCLK: return {true, mbMiddle, true, true};
    default: return {};
  }
}

}  // namespace

ApplicationFocus& TheApplicationFocus() {
  static ApplicationFocus focus;
  return focus;
}

// The focus going from one form to another comes as one's loss, then the
// other's gain, the two apart by the window manager's round trips: the
// application is left only if no form has the focus a little later.
void FormLeftFocus(HWND) {
  constexpr unsigned kSettleMs = 100;
  static LoopTimer* check = nullptr;  // kept to the end: never destroyed after the backend
  if (!check)
    check = TheBackend()
                .CreateTimer([] {
                  check->Stop();
                  ApplicationFocus& app = TheApplicationFocus();
                  // From form A to form B the count goes 1, 0, 1, so the check finds 1 and raises
                  // nothing. With no form left, the exchange clears Active, so that a later check
                  // finds it false and does not raise the event twice.
                  if (app.ActiveForms > 0 || !std::exchange(app.Active, false)) return;
                  if (app.OnDeactivate) app.OnDeactivate(Application);
                })
                .release();
  check->Start(kSettleMs);
}

// A key handler may swallow the key by setting it to 0.
void TForm::RaiseEvents(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      const bool down = Message.Msg == WM_KEYDOWN || Message.Msg == WM_SYSKEYDOWN;
      const TKeyEvent& handler = down ? OnKeyDown : OnKeyUp;
      if (KeyPreview && handler) {
        WORD key = WORD(Message.WParam);
        handler(this, key, KeyShift());
        // Message is the caller's own, so what the handler made of the key, 0 included, is what
        // the rest of WndProc reads after this call.
        Message.WParam = key;
      }
      return;
    }
    case WM_CHAR:
      if (KeyPreview && OnKeyPress) {
        WideChar key = WideChar(Message.WParam);
        OnKeyPress(this, key);
        Message.WParam = key;
      }
      return;
    case WM_MOUSEMOVE:
      if (OnMouseMove)
        OnMouseMove(this, MouseShift(Message.WParam), GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
      return;
    case WM_MOUSEWHEEL:
      if (OnMouseWheel) {
        // The message carries the screen position.
        POINT at{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
        // Converted in place, so that the handler gets client coordinates, as from the other mouse
        // events.
        ScreenToClient(GetHandle(), &at);
        bool handled = false;
        OnMouseWheel(this, MouseShift(LOWORD(Message.WParam)), GET_WHEEL_DELTA_WPARAM(Message.WParam),
                     TPoint{at.x, at.y}, handled);
        // Clears the wheel delta in the high word and keeps the key flags: 0x00780008, a delta of
        // 120 with Ctrl down, becomes 0x00000008.
        if (handled) Message.WParam &= 0xFFFF;
      }
      return;
    case WM_SIZE:
      if (OnResize) OnResize(this);
      return;
    case WM_ACTIVATE: {
      const bool active = LOWORD(Message.WParam) != WA_INACTIVE;
      // A repeated report of the same state must not count again: ActiveForms moves by one per
      // form and change, and ~TForm takes back one for a form still active.
      if (active == FExtension->Active) return;
      FExtension->Active = active;
      ApplicationFocus& app = TheApplicationFocus();
      app.ActiveForms += active ? 1 : -1;
      if (active) {
        // The application's event comes before the form's. Active is still true when the focus
        // returns before FormLeftFocus's check has run, so a quick change of forms raises no
        // second OnActivate.
        if (!std::exchange(app.Active, true) && app.OnActivate) app.OnActivate(Application);
        if (FExtension->OnActivate) FExtension->OnActivate(this);
      } else {
        if (FExtension->OnDeactivate) FExtension->OnDeactivate(this);
        FormLeftFocus(GetHandle());
      }
      return;
    }
    case WM_DROPFILES:
      if (FExtension->OnDropFiles) {
        const HDROP drop = reinterpret_cast<HDROP>(Message.WParam);
        // Index 0xFFFFFFFF asks for the number of files, not for a name.
        std::vector<String> files(DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0));
        for (UINT i = 0; i < files.size(); ++i) {
          // The length asked for leaves out the terminating null, so one more place is made for it
          // and then cut off: 8 characters take 9, then 8 again.
          files[i].resize(DragQueryFile(drop, i, nullptr, 0) + 1);
          files[i].resize(DragQueryFile(drop, i, files[i].data(), UINT(files[i].size())));
        }
        POINT at{};
        DragQueryPoint(drop, &at);
        FExtension->OnDropFiles(this, files, TPoint{at.x, at.y});
      }
      return;
    default: break;
  }
  const ButtonMessage button = ButtonOf(Message.Msg);
  if (!button.IsButton) return;
  const TMouseEvent& handler = button.Down ? OnMouseDown : OnMouseUp;
  if (!handler) return;
  TShiftState shift = MouseShift(Message.WParam);
  if (button.Double) shift << ssDouble;
  handler(this, button.Button, shift, GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
}

}  // namespace orvane::platform
