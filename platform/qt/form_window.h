// The Qt window behind a form. It owns the form's device context and turns the
// Qt events it receives into the form's window messages.
#pragma once

#include <QSurfaceFormat>
#include <QWindow>

#include "../forms.h"
#include "../win32.h"
#include "frame_extents.h"

namespace orvane::platform {

class FormWindow;

struct HWND__ {};

// A window's device context: the pixel format set on the window's surface.
struct HDC__ {
  FormWindow* Window = nullptr;
  QSurfaceFormat Format;
  bool FormatSet = false;
};

class FormWindow : public QWindow, public HWND__ {
public:
  explicit FormWindow(TForm& Form);

  static FormWindow* FromHandle(HWND Handle) { return static_cast<FormWindow*>(Handle); }
  TForm& Form() const { return FForm; }
  HDC__* DeviceContext() { return &FDeviceContext; }

  // Client size in device pixels.
  int ClientWidth() const;
  int ClientHeight() const;

  // Before the window is first shown: sizes it so that the window manager's
  // frame, when it tells it in advance, and the client area take the stored
  // outer bounds.
  void PlaceBeforeFirstMap();

protected:
  bool event(QEvent* Event) override;

private:
  void Send(UINT Msg, WPARAM WParam, LPARAM LParam);
  bool Translate(QEvent* Event);
  void FitOuterFrame();

  TForm& FForm;
  HDC__ FDeviceContext;
  FrameExtentsRequest FFrameExtents;
  QMargins FPlacedFrame;  // the frame the window was sized for before its map
  bool FPlaced = false;
  bool FOuterFrameFitted = false;
};

// Records an exception thrown by a message handler; the loop then ends and Run
// throws it again.
void DeferException(std::exception_ptr Error);

}  // namespace orvane::platform
