// The keys typed just after a modal box closes go to its owner, as on
// Windows, where the system activates the owner again. Most window managers
// focus the owner at once. weston's (XWayland) keeps the focus on no window
// until XWayland lets the box's surface go, about a second later, and the
// keys typed meanwhile are lost (Esc pressed there closed nothing). So the
// owner holds the keyboard until the focus is on a window again, at most
// kHold; without a window manager it takes the focus itself.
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

  // A box has just closed; Owner is the viewable window it was opened over.
  // Does nothing when the focus is on a window already.
  void Closed(const Connection& X, Window Owner);

private:
  void Release();

  EventLoop& FLoop;
  Display* FDpy = nullptr;
  TimerSlot FPoll;
  Clock::time_point FUntil;
};

}  // namespace orvane::platform::x11
