// The modal message box, native: a dialog window transient for its owner
// (_NET_WM_WINDOW_TYPE_DIALOG, _NET_WM_STATE_MODAL), sized to its text and
// centred on its owner, with an icon for its kind and the buttons of its type.
// Return presses the focused button (the first, at the start), Space presses
// it too, Tab and the arrows move the focus, Esc answers as the box's cancel
// (for a box with one button: that button), and so does the window manager's
// close. While it is open its nested loop serves the other windows' paints
// and timers, and they take no input. A box that another client destroys, or
// unmaps without iconifying it, counts as answered with Esc.
#pragma once

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <vector>

#include "../backend.h"
#include "event_loop.h"

namespace orvane::platform::x11 {

class DisplayBackend;
class X11FormWindow;
struct BoxFont;

class MessageBoxWindow final : public EventTarget {
public:
  MessageBoxWindow(DisplayBackend& Backend, X11FormWindow* Owner, const std::string& Text, const std::string& Caption,
                   UINT Type);
  ~MessageBoxWindow();
  MessageBoxWindow(const MessageBoxWindow&) = delete;
  MessageBoxWindow& operator=(const MessageBoxWindow&) = delete;

  // Shows the box and runs its loop until it is answered or the program
  // quits; IDOK, IDCANCEL, IDYES or IDNO.
  int Run();

  void Handle(XEvent& Event) override;

  struct Button {
    int Result;
    const char* Label;
    int X = 0, Y = 0, Width = 0, Height = 0;
    bool Contains(int x, int y) const { return x >= X && x < X + Width && y >= Y && y < Y + Height; }
  };

private:
  // box_drawing.cpp
  void Layout();
  void Draw();
  void DrawIcon();

  void Create();
  void Answer(int Result) {
    if (!FAnswer) FAnswer = Result;
  }
  void MoveFocus(int By);
  int ButtonAt(int x, int y) const;
  void Focus();
  // A moment after another client unmapped the box: answered with Esc,
  // unless the window manager iconified it.
  void CheckUnmapped();

  DisplayBackend& FBackend;
  // Read while the box is made, when the owner is there for certain; later
  // only its X id, which outlives it harmlessly (a form may be destroyed
  // while its box is up).
  X11FormWindow* FOwner;
  Window FOwnerId = 0;
  std::vector<std::string> FLines;
  std::string FCaption;
  UINT FType;
  std::vector<Button> FButtons;
  int FEscapeResult = IDOK;
  int FFocused = 0;
  int FPressed = -1;  // by the mouse, or Space
  bool FSpaceDown = false;
  std::optional<int> FAnswer;

  BoxFont& FFont;
  int FWidth = 0, FHeight = 0;
  int FTextX = 0, FTextY = 0;
  Window FId = 0;
  bool FGone = false;
  bool FMapped = false;
  XftDraw* FDraw = nullptr;
  GC FGc = nullptr;
  TimerSlot FUnmapCheck;
  TimerSlot FMapCheck;
};

}  // namespace orvane::platform::x11
