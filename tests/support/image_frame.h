// A part of a window's picture as the X server holds it (support/x_client.h)
// as a frame of support/frame_pixels.h: RGB rows bottom first, as
// glReadPixels gives them.
#pragma once

#include <cstring>

#include "support/frame_pixels.h"
#include "support/x_client.h"

// The area of a picture, as a picture of its own.
inline xclient::Image Crop(const xclient::Image& picture, const xclient::Rect& area) {
  xclient::Image part{area.Width, area.Height, {}};
  part.Rgb.resize(size_t(area.Width) * area.Height * 3);
  for (int y = 0; y < area.Height; ++y)
    std::memcpy(&part.Rgb[size_t(y) * area.Width * 3], &picture.Rgb[(size_t(area.Y + y) * picture.Width + area.X) * 3],
                size_t(area.Width) * 3);
  return part;
}

inline Frame FrameOf(const xclient::Image& picture, const xclient::Rect& area) {
  Frame f{area.Width, area.Height, {}};
  f.Pixels.resize(size_t(f.Width) * f.Height * 3);
  for (int y = 0; y < f.Height; ++y)
    std::memcpy(&f.Pixels[size_t(y) * f.Width * 3],
                &picture.Rgb[(size_t(area.Y + area.Height - 1 - y) * picture.Width + area.X) * 3], size_t(f.Width) * 3);
  return f;
}
