// A form's window on Qt: a QWindow that is the form's FormWindow (its HWND),
// and turns the Qt events it receives into the typed calls of WindowEvents.
#pragma once

#include <QIcon>
#include <QRect>
#include <QWindow>
#include <chrono>
#include <optional>

#include "../backend.h"
#include "frame_extents.h"

namespace orvane::platform {

// The icon's pixels as Qt's icon; a null one for none.
QIcon IconOf(const IconPixels& Icon);

class QtFormWindow : public QWindow, public FormWindow {
public:
  QtFormWindow(WindowEvents& Events, const WindowPlacement& At);

  static QtFormWindow* Of(FormWindow* Window) { return static_cast<QtFormWindow*>(Window); }
  static QtFormWindow* FromHandle(HWND Handle) { return Of(FormWindowOf(Handle)); }

  void SetTitle(const std::string& Title) override;
  int ClientWidth() const override;
  int ClientHeight() const override;
  bool Visible() const override { return isVisible(); }
  bool Exposed() const override { return isExposed(); }
  WindowState State() const override;
  void Show(int Command) override;
  POINT ScreenToClient(POINT Screen) const override;
  void Post(std::function<void()> Call) override;
  RECT Bounds() const override;
  void SetBounds(const WindowPlacement& At) override;
  void SetBorder(Border Style) override;
  void Activate() override {
    raise();
    requestActivate();
  }
  void Raise() override;
  void SetCursor(PointerShape Shape) override;
  void SetIcon(const IconPixels& Icon) override;
  void AcceptFiles(bool Accept) override { FAcceptsFiles = Accept; }

protected:
  bool event(QEvent* Event) override;
  bool nativeEvent(const QByteArray& EventType, void* Message, qintptr* Result) override;

private:
  bool Translate(QEvent* Event);
  // The client size and origin told to the form, in device pixels.
  void ReportSize();
  void ReportOrigin();
  void ReportDeviceGeometry();
  // Before the window is first shown: sizes it so that the window manager's
  // frame, when it tells it in advance, and the client area take the stored
  // outer bounds.
  void PlaceBeforeFirstMap();
  void FitOuterFrame();
  // Without a window manager on X11: the window takes its screen and gives it back.
  void MaximizeItself(bool On);
  void FixSize(QSize Client);
  // The client area and the window manager's frame in device pixels.
  QRect DeviceGeometry() const;
  QMargins DeviceFrame() const;
  void RequestDevicePixels(const QRect& Device);
  // The state a size the window manager made comes with (message_translation.cpp).
  WindowState StateForSize();

  WindowEvents& FEvents;
  FrameExtentsRequest FFrameExtents;
  QMargins FPlacedFrame;  // the frame the window was sized for before its map
  QSize FAskedSize;       // the client size asked for before the map
  bool FPlaced = false;
  bool FOuterFrameFitted = false;
  std::optional<QRect> FRestoreTo;  // the bounds before the window maximised itself
  // Minimised on Wayland, where Qt forgets the state at once: xdg-shell tells
  // a client nothing of its minimise and has no request to undo it.
  bool FMinimizedOnWayland = false;
  bool FWithdrawn = false;  // hidden while an X11 window manager ran, not shown since
  Border FBorder = Border::Sizeable;
  bool FAcceptsFiles = false;
  std::chrono::steady_clock::time_point FStateAskedAt;  // this program's last maximise or restore
  std::optional<WindowState> FReportedAhead;            // read from the server before Qt told it
  QSize FToldSize;
  std::optional<QPoint> FToldOrigin;
  bool FGeometryCheckPosted = false;
};

}  // namespace orvane::platform
