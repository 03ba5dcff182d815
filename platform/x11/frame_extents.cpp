#include "frame_extents.h"

#include <X11/Xatom.h>

#include <algorithm>

#include "../frame_extents_check.h"

namespace orvane::platform::x11 {

namespace {

using namespace std::chrono_literals;

// Window managers that answer do so within a few milliseconds; one that lists
// the request and never answers (fluxbox) costs at most this, counted from
// the window's creation, which comes well before its first show.
constexpr auto kAnswerWait = 50ms;

}  // namespace

std::optional<FrameExtents> FrameExtentsOf(const Connection& X, Window Id) {
  const std::vector<long> v = X.Property32(Id, X.A.NetFrameExtents, XA_CARDINAL, 4);
  if (v.size() != 4) return std::nullopt;
  if (!FrameExtentsPlausible(v[0], v[1], v[2], v[3], DisplayWidth(X.Dpy, X.Screen), DisplayHeight(X.Dpy, X.Screen)))
    return std::nullopt;
  return FrameExtents{int(v[0]), int(v[1]), int(v[2]), int(v[3])};  // left, right, top, bottom
}

void FrameExtentsRequest::Send(const Connection& X, Window Id) {
  if (FId || !X.WindowManagerSupports(X.A.NetRequestFrameExtents)) return;
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = Id;
  message.xclient.message_type = X.A.NetRequestFrameExtents;
  message.xclient.format = 32;
  XSendEvent(X.Dpy, X.Root, False, SubstructureNotifyMask | SubstructureRedirectMask, &message);
  XFlush(X.Dpy);
  FId = Id;
  FSent = Clock::now();
}

std::optional<FrameExtents> FrameExtentsRequest::Await(const Connection& X, EventLoop& Loop) const {
  if (!FId) return std::nullopt;
  const auto deadline = FSent + kAnswerWait;
  for (;;) {
    if (auto extents = FrameExtentsOf(X, FId)) return extents;
    const auto now = Clock::now();
    if (now >= deadline) return std::nullopt;
    // The answer is a property change; look again when the server says
    // something, or in a moment.
    Loop.WaitForServer(std::min(deadline, now + 2ms));
    XEventsQueued(X.Dpy, QueuedAfterReading);
  }
}

}  // namespace orvane::platform::x11
