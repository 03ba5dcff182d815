#include "keys_after_box.h"

#include <chrono>

namespace orvane::platform::x11 {

namespace {

using namespace std::chrono_literals;

// Longer than XWayland's delay before it destroys a closed window's surface
// (one second), after which weston focuses the owner.
constexpr auto kHold = 2s;
constexpr auto kPollInterval = 20ms;

// Whether the focus is on no window: None, or PointerRoot (keys to whatever
// is under the pointer), where a closed box's focus reverts.
bool FocusOnNoWindow(Display* Dpy) {
  Window focus = None;
  int revert = 0;
  XGetInputFocus(Dpy, &focus, &revert);
  return focus == None || focus == PointerRoot;
}

}  // namespace

KeysAfterBox::KeysAfterBox(EventLoop& Loop) : FLoop(Loop) {
  FPoll.Tick = [this] {
    if (!FocusOnNoWindow(FDpy) || Clock::now() >= FUntil) Release();
  };
}

KeysAfterBox::~KeysAfterBox() { FLoop.Stop(FPoll); }

void KeysAfterBox::Closed(const Connection& X, Window Owner) {
  XSync(X.Dpy, False);  // the box's window is gone at the server
  if (!FocusOnNoWindow(X.Dpy)) return;
  if (!X.RunningWindowManager()) {
    XSetInputFocus(X.Dpy, Owner, RevertToPointerRoot, CurrentTime);
    XFlush(X.Dpy);
    return;
  }
  // Owner events on: the keys the program's windows would get anyway stay theirs.
  if (XGrabKeyboard(X.Dpy, Owner, True, GrabModeAsync, GrabModeAsync, CurrentTime) != GrabSuccess) return;
  FDpy = X.Dpy;
  FUntil = Clock::now() + kHold;
  FLoop.Start(FPoll, kPollInterval);
}

void KeysAfterBox::Release() {
  FLoop.Stop(FPoll);
  XUngrabKeyboard(FDpy, CurrentTime);
  XFlush(FDpy);
}

}  // namespace orvane::platform::x11
