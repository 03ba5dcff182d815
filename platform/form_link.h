// What ties a form to its window: the form's side of the window's events (the
// messages MessageBuilder makes of them go to its window procedure), and
// the window's device context. A form owns one from the moment its window is
// created; the window goes with it.
#pragma once

#include <memory>

#include <orvane/platform/forms.h>

#include "message_builder.h"

namespace orvane::platform {

// A window's device context: the pixel format set on the window.
struct HDC__ {
  FormWindow* Window = nullptr;
  PixelFormat Format;
  bool FormatSet = false;
};

class FormLink final : public MessageBuilder {
public:
  // Creates the form's window, hidden, through the backend.
  explicit FormLink(TForm& Form);
  ~FormLink();
  FormLink(const FormLink&) = delete;
  FormLink& operator=(const FormLink&) = delete;

  // The link of a form's window; null for a handle that is no live form's.
  static FormLink* Of(HWND Window);

  FormWindow& Window() const { return *FWindow; }
  HDC__& DeviceContext() { return FDeviceContext; }

  // Asks for one WM_PAINT on a later pass of the loop; requests made before
  // it is handled add none. A window that is not on screen by then gets none:
  // the paint that shows it draws it.
  void PostPaint();

  // Through the form's window procedure; an exception thrown there ends the
  // loop and leaves TApplication::Run.
  void Deliver(UINT Msg, WPARAM WParam, LPARAM LParam) override;
  WindowPlacement Placement() const override;
  bool InClientArea(POINT At) const override;

private:
  TForm& FForm;
  HDC__ FDeviceContext;
  bool FPaintPosted = false;
  std::unique_ptr<FormWindow> FWindow;  // last: goes first, with its pending posts
};

}  // namespace orvane::platform
