// What ties a form to its window: the form's side of the window's events (the
// messages MessageBuilder makes of them go to its window procedure), and
// the window's device context. A form owns one from the moment its window is
// created; the window goes with it.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <orvane/platform/forms.h>

#include "message_builder.h"

namespace orvane::platform {

// A window's device context: the pixel format set on the window.
struct HDC__ {
  FormWindow* Window = nullptr;
  PixelFormat Format;
  bool FormatSet = false;
};

// An icon's pixels as a backend takes them; none for an empty one.
IconPixels PixelsOf(const TIcon& Icon);

class FormLink final : public MessageBuilder {
public:
  // Creates the form's window, hidden, through the backend.
  explicit FormLink(TForm& Form);
  ~FormLink();
  FormLink(const FormLink&) = delete;
  FormLink& operator=(const FormLink&) = delete;

  // The link of a form's window; null for a handle that is no live form's.
  static FormLink* Of(HWND Window);
  // The live form whose window was made Number-th (1 the first); null for none.
  static FormLink* Numbered(int Number);

  // Where input goes: through the recorder of ORVANE_RECORD, else here.
  WindowEvents& Input() { return FRecorder ? *FRecorder : static_cast<WindowEvents&>(*this); }

  FormWindow& Window() const { return *FWindow; }
  HDC__& DeviceContext() { return FDeviceContext; }

  // Asks for one WM_PAINT on a later pass of the loop; requests made before
  // it is handled add none. A window that is not on screen by then gets none:
  // the paint that shows it draws it.
  void PostPaint();

  // Through the form's window procedure; an exception thrown there ends the
  // loop and leaves TApplication::Run.
  void Deliver(UINT Msg, WPARAM WParam, LPARAM LParam) override;
  // What the program asked for: the form's stored bounds until the window is
  // shown, then the bounds last set through the form (its fields follow the
  // window from then on).
  WindowPlacement Placement() const override;
  // The program's new bounds, for the window at once.
  void MoveTo(const WindowPlacement& At);
  // The form's own cursor; the window shows the screen's instead while that
  // is not crDefault.
  void SetFormCursor(TCursor Cursor);
  void ShowCursor();
  // The form's icon, else the application's.
  void ShowIcon();
  // Each form's window.
  static void ForEach(const std::function<void(FormLink&)>& Call);
  bool InClientArea(POINT At) const override;

private:
  // The form's Left, Top, Width and Height from the window as it is.
  void TakeBounds();

  TForm& FForm;
  std::optional<WindowPlacement> FAsked;
  TCursor FFormCursor = crDefault;
  HDC__ FDeviceContext;
  bool FPaintPosted = false;
  int FNumber = 0;
  std::shared_ptr<WindowEvents> FRecorder;
  std::unique_ptr<FormWindow> FWindow;  // last: goes first, with its pending posts
};

}  // namespace orvane::platform
