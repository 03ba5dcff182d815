// A form's X window. The native window is made when the pixel format is set
// (with the format's visual) or at the first show, whichever comes first;
// until then the window is its placement and title. Its events become the
// typed calls of WindowEvents in window_messages.cpp.
#pragma once

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <memory>
#include <optional>
#include <string>

#include "../backend.h"
#include "event_loop.h"
#include "frame_extents.h"

namespace orvane::platform::x11 {

class DisplayBackend;

// An icon as _NET_WM_ICON holds it: width, height, then the ARGB rows.
std::vector<long> IconProperty(const IconPixels& Icon);

class X11FormWindow final : public FormWindow, public EventTarget {
public:
  X11FormWindow(DisplayBackend& Backend, WindowEvents& Events, const WindowPlacement& At);
  ~X11FormWindow() override;

  void SetTitle(const std::string& Title) override;
  int ClientWidth() const override { return FId ? FWidth : 0; }
  int ClientHeight() const override { return FId ? FHeight : 0; }
  bool Visible() const override { return FShown && !FGone; }
  bool Exposed() const override { return FMapped && FExposed && !FGone; }
  WindowState State() const override { return FState; }
  void Show(int Command) override;
  POINT ScreenToClient(POINT Screen) const override;
  void Post(std::function<void()> Call) override;
  RECT Bounds() const override;
  void SetBounds(const WindowPlacement& At) override;
  void SetBorder(Border Style) override;
  void Activate() override;
  void Raise() override;
  void SetCursor(PointerShape Shape) override;
  void SetIcon(const IconPixels& Icon) override;
  void AcceptFiles(bool Accept) override;

  void Handle(XEvent& Event) override;

  // Makes the native window with the visual; false when it exists already
  // with another visual.
  bool Create(Visual* TheVisual, int Depth);
  Window Id() const { return FId; }
  // A drawable of the window's format to bind a context to for a moment; it
  // goes with the window.
  Window StandIn();
  // Destroyed by another client: nothing can be drawn or shown any more.
  bool Gone() const { return FGone; }
  GLXFBConfig Config() const { return FConfig; }
  void SetConfig(GLXFBConfig Config) { FConfig = Config; }

private:
  void SetHints(int Width, int Height);
  void PlaceBeforeFirstMap();
  void FitOuterFrame();
  void TakePlacement();
  void MoveResize(int Width, int Height);
  void RequestMaximized(bool On);
  // Without a window manager: the window takes the screen and gives it back.
  void MaximizeItself(bool On);
  // Until the window manager has let go of the window the program withdrew.
  void AwaitWithdrawal();
  // The border's hints: the window manager's decorations and functions, a
  // fixed size, the dialog type.
  void SetBorderHints();
  bool FullScreen() const { return FBorder == Border::Borderless; }
  // The state the window manager reports; a change this program did not ask
  // for is its system command.
  void ReadState();
  // Reads the state again once the wait for the one asked for is over.
  void CheckStateAfterRequest();
  void Resized(int Width, int Height);
  // Tells a new client origin, Origin in root coordinates or read from the server.
  void Moved(std::optional<POINT> Origin = std::nullopt);
  void TranslateKey(const XKeyEvent& Event);
  void TranslateButton(const XButtonEvent& Event);
  void TranslateMotion(const XMotionEvent& Event);
  HeldInput HeldIn(unsigned State) const;
  void AnswerPing(const XClientMessageEvent& Event);
  // XDND (drop_target.cpp): true when the message was one of its.
  bool HandleDrag(const XClientMessageEvent& Event);
  void MarkDropTarget();

  DisplayBackend& FBackend;
  WindowEvents& FEvents;
  // False once the window is destroyed: a handler may destroy its own form,
  // and what delivered the message must not touch the window after it.
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
  WindowPlacement FAt;
  Window FId = 0;
  Window FStandIn = 0;
  Colormap FColormap = 0;
  Visual* FVisual = nullptr;
  GLXFBConfig FConfig = nullptr;
  int FWidth = 0, FHeight = 0;  // the client size last delivered
  POINT FOrigin{};              // the client origin last delivered
  // The size the server last reported: ahead of or behind the delivered one
  // while a resize made before the map is on its way through the window manager.
  int FServerWidth = 0, FServerHeight = 0;
  bool FShown = false;  // shown by the program, not hidden since
  bool FMapped = false;
  bool FExposed = false;
  bool FEverShown = false;
  bool FWithdrawn = false;  // hidden while a window manager ran, not mapped since
  bool FGone = false;
  WindowState FState = WindowState::Normal;
  WindowPlacement FRestoreTo;  // the client's bounds before it maximised itself
  Border FBorder = Border::Sizeable;
  bool FMotifHintsSet = false;  // _MOTIF_WM_HINTS written once: a window manager may keep what it last read
  PointerShape FPointerShape = PointerShape::Default;
  Cursor FCursor = 0;       // made for the window, freed with it
  std::vector<long> FIcon;  // as _NET_WM_ICON holds it; none without
  // A state this program asked for and the window manager has not yet shown.
  std::optional<WindowState> FRequested;
  Clock::time_point FRequestedAt;
  std::unique_ptr<LoopTimer> FStateCheck;
  FrameExtentsRequest FExtents;
  std::optional<FrameExtents> FPlacedFrame;
  bool FFrameFitted = false;
  // The request that last sized the window: configure notifications from
  // before it (a window manager's synthetic ones with the old size) are stale.
  unsigned long FResizeSerial = 0;

  // A drag over the window, from its XdndEnter to its leave or drop.
  struct Drag {
    Window Source = 0;
    int Version = 0;
    bool OffersUris = false;
    bool Accepting = false;
    POINT At{};
  };
  bool FAcceptsFiles = false;
  Drag FDrag;

  // Buttons 8 and 9 have no bit in the core state.
  bool FBackDown = false, FForwardDown = false;
};

}  // namespace orvane::platform::x11
