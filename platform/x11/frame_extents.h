// The frame a window manager will put around a window, asked for before the
// window is first mapped (_NET_REQUEST_FRAME_EXTENTS), so that a window
// placed by its outer frame is mapped once, at its final size.
#pragma once

#include <X11/Xlib.h>

#include <optional>

#include "event_loop.h"

namespace orvane::platform::x11 {

struct FrameExtents {
  int Left = 0, Right = 0, Top = 0, Bottom = 0;
  bool operator==(const FrameExtents&) const = default;
};

// The _NET_FRAME_EXTENTS the window has now, if any and if plausible.
std::optional<FrameExtents> FrameExtentsOf(const Connection& X, Window Id);

class FrameExtentsRequest {
public:
  // Asks for the frame of Id, created and not mapped. Nothing without a
  // window manager, or with one that does not say it answers.
  void Send(const Connection& X, Window Id);
  // The answer, waited for until shortly after the request went out; nothing
  // when none was asked or none came in time.
  std::optional<FrameExtents> Await(const Connection& X, EventLoop& Loop) const;

private:
  Window FId = 0;  // 0: not asked
  Clock::time_point FSent;
};

}  // namespace orvane::platform::x11
