// A part of a QImage (a screen grab, say) as a frame of support/frame_pixels.h:
// RGB rows bottom first, as glReadPixels gives them.
#pragma once

#include <QImage>
#include <QRect>

#include "support/frame_pixels.h"

inline Frame FrameOf(const QImage& picture, const QRect& area) {
  Frame f{area.width(), area.height(), {}};
  f.Pixels.resize(size_t(f.Width) * f.Height * 3);
  for (int y = 0; y < f.Height; ++y)
    for (int x = 0; x < f.Width; ++x) {
      const QRgb p = picture.pixel(area.x() + x, area.y() + area.height() - 1 - y);
      unsigned char* out = &f.Pixels[(size_t(y) * f.Width + x) * 3];
      out[0] = qRed(p);
      out[1] = qGreen(p);
      out[2] = qBlue(p);
    }
  return f;
}
