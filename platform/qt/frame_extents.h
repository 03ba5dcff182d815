// The frame an X11 window manager will put around a window, asked for before
// the window is first mapped (_NET_REQUEST_FRAME_EXTENTS), so that a window
// placed by its outer frame can be mapped once, at its final size. Qt itself
// learns the frame only after the map.
#pragma once

#include <QMargins>
#include <chrono>
#include <cstdint>
#include <optional>

class QWindow;

namespace orvane::platform {

class FrameExtentsRequest {
public:
  // Asks for the frame of `Window`, created and not yet mapped. Does nothing
  // off X11, without a window manager, or when the window manager does not
  // say that it answers such requests.
  void Send(QWindow& Window);

  // The answer in device pixels, if plausible, waiting for it until shortly after the
  // request was sent; nothing when none was sent or none came in time.
  std::optional<QMargins> Await() const;

  // The frame the window manager says it has put around `Window`, in device
  // pixels (_NET_FRAME_EXTENTS); nothing while it says none (weston's
  // XWayland window manager and i3 never do) or off X11.
  static std::optional<QMargins> Published(QWindow& Window);

  // Whether an X11 window manager runs on the display of `Window`; false off X11.
  static bool WindowManagerRuns(QWindow& Window);

private:
  uint32_t FWindow = 0;  // 0: not asked
  uint32_t FExtentsAtom = 0;
  long FScreenWidth = 0, FScreenHeight = 0;  // the root's, in device pixels
  std::chrono::steady_clock::time_point FSent;
};

}  // namespace orvane::platform
