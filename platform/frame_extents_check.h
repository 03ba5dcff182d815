// A frame told by the window manager, or by any client that sets the property
// first, is believed only while it is one a window manager would draw: no
// side negative (a window larger than its frame), none wider than a quarter of
// the screen (a window lost in its frame), and no arithmetic near overflow.
#pragma once

namespace orvane::platform {

inline bool FrameExtentsPlausible(long Left, long Right, long Top, long Bottom, long ScreenWidth, long ScreenHeight) {
  const auto within = [](long side, long screen) { return side >= 0 && side <= screen / 4; };
  return within(Left, ScreenWidth) && within(Right, ScreenWidth) && within(Top, ScreenHeight) &&
         within(Bottom, ScreenHeight);
}

}  // namespace orvane::platform
