#include "keys_after_box.h"

#include <chrono>

namespace orvane::platform::x11 {

namespace {

using namespace std::chrono_literals;

// Longer than XWayland's delay before it destroys a closed window's surface
// (one second), after which weston focuses the owner.
constexpr auto kHold = 2s;
constexpr auto kPollInterval = 20ms;

Window FocusOf(Display* Dpy) {
  Window focus = None;
  int revert = 0;
  XGetInputFocus(Dpy, &focus, &revert);
  return focus;
}

}  // namespace

KeysAfterBox::KeysAfterBox(EventLoop& Loop) : FLoop(Loop) {
  FPoll.Tick = [this] { Poll(); };
}

KeysAfterBox::~KeysAfterBox() { FLoop.Stop(FPoll); }

void KeysAfterBox::Closing(const Connection& X, Window Box, Window Owner) {
  if (FocusOf(X.Dpy) != Box) return;  // the user has gone to another window meanwhile
  // Owner events on: the keys the program's windows get anyway stay theirs.
  if (XGrabKeyboard(X.Dpy, Owner, True, GrabModeAsync, GrabModeAsync, CurrentTime) != GrabSuccess) return;
  FDpy = X.Dpy;
  FBox = Box;
  FOwner = Owner;
  FManaged = X.RunningWindowManager() != 0;
  FUntil = Clock::now() + kHold;
  FLoop.Start(FPoll, kPollInterval);
}

void KeysAfterBox::Poll() {
  // None, or PointerRoot (keys to whatever is under the pointer): where a
  // closed box's focus goes back to.
  const Window focus = FocusOf(FDpy);
  const bool onNoWindow = focus == None || focus == PointerRoot;
  if ((!onNoWindow && focus != FBox) || Clock::now() >= FUntil) {
    Release();
    return;
  }
  XWindowAttributes attributes{};
  if (onNoWindow && !FManaged && XGetWindowAttributes(FDpy, FOwner, &attributes) && attributes.map_state == IsViewable)
    XSetInputFocus(FDpy, FOwner, RevertToPointerRoot, CurrentTime);
}

void KeysAfterBox::Release() {
  FLoop.Stop(FPoll);
  XUngrabKeyboard(FDpy, CurrentTime);
  XFlush(FDpy);
}

}  // namespace orvane::platform::x11
