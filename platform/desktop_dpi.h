// The dots per inch of a monitor as both backends read them on X11: the
// desktop's Xft.dpi, else the monitor's own size.
#pragma once

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace orvane::platform {

// Xft.dpi in the resource database (RESOURCE_MANAGER), as the desktop sets
// it; none when it is not there or not a plausible figure.
inline std::optional<int> XftDpi(const char* Resources) {
  if (!Resources) return std::nullopt;
  const std::string all(Resources);
  for (size_t at = all.find("Xft.dpi:"); at != std::string::npos; at = all.find("Xft.dpi:", at + 1)) {
    if (at > 0 && all[at - 1] != '\n') continue;
    const double dpi = std::atof(all.c_str() + at + 8);
    if (dpi >= 24 && dpi <= 960) return int(std::lround(dpi));
    return std::nullopt;
  }
  return std::nullopt;
}

// From the monitor's width in pixels and millimetres, as XRandR reports it;
// 96 when it reports no size, or one that cannot be right (a projector's or a
// virtual screen's).
inline int PhysicalDpi(int Pixels, int Millimetres) {
  if (Pixels <= 0 || Millimetres <= 0) return 96;
  const long dpi = std::lround(Pixels * 25.4 / Millimetres);
  return dpi >= 24 && dpi <= 960 ? int(dpi) : 96;
}

}  // namespace orvane::platform
