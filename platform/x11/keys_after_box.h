// The keys typed just after a modal box closes go to its owner, as on
// Windows, where the system activates the owner again. Most window managers
// focus the owner at once. weston's (XWayland) keeps the focus on no window
// until XWayland lets the box's surface go, about a second later, and the
// keys typed meanwhile are lost (Esc pressed there closed nothing). So a box
// that has the focus as it closes hands the keyboard to its owner until the
// focus is on another window, at most kHold; without a window manager the
// owner takes the focus itself.
#pragma once

#include <X11/Xlib.h>

#include "event_loop.h"

namespace orvane::platform::x11 {

class KeysAfterBox {
public:
  explicit KeysAfterBox(EventLoop& Loop);
  ~KeysAfterBox();
  KeysAfterBox(const KeysAfterBox&) = delete;
  KeysAfterBox& operator=(const KeysAfterBox&) = delete;

  // Box, still there, is about to go; Owner is the viewable window it was
  // opened over.
  void Closing(const Connection& X, Window Box, Window Owner);

private:
  void Poll();
  void Release();

  EventLoop& FLoop;
  Display* FDpy = nullptr;
  Window FBox = None, FOwner = None;
  bool FManaged = false;  // a window manager runs
  TimerSlot FPoll;
  Clock::time_point FUntil;
};

}  // namespace orvane::platform::x11
