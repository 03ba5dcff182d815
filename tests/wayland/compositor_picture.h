// What weston shows, where it runs nested in an X server (tests/wayland-session
// --nested): its output window read back from the X server, the client area of
// a window found in it by its background colour, to be read as a frame for
// the sphere checks of support/frame_pixels.h.
#pragma once

#include <QImage>
#include <QRect>
#include <vector>

#include "support/frame_pixels.h"

// What weston shows now; null without a nested weston.
QImage CompositorPicture();

// The rectangle of rows and columns that hold at least `atLeast` pixels of
// `background`: a window's client area cleared to that colour, whatever is
// drawn in its middle; small spots of the colour elsewhere do not count.
inline QRect AreaOf(const QImage& picture, QRgb background, int atLeast = 100) {
  std::vector<int> rows(picture.height()), columns(picture.width());
  for (int y = 0; y < picture.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    for (int x = 0; x < picture.width(); ++x)
      if ((line[x] & 0xFFFFFF) == (background & 0xFFFFFF)) {
        ++rows[y];
        ++columns[x];
      }
  }
  int top = -1, bottom = -1, left = -1, right = -1;
  for (int y = 0; y < picture.height(); ++y)
    if (rows[y] >= atLeast) {
      if (top < 0) top = y;
      bottom = y;
    }
  for (int x = 0; x < picture.width(); ++x)
    if (columns[x] >= atLeast) {
      if (left < 0) left = x;
      right = x;
    }
  if (top < 0 || left < 0) return {};
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

// A part of the picture as a frame: RGB rows bottom first, as glReadPixels
// gives them.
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

inline Rgb RgbOf(QRgb colour) { return {qRed(colour), qGreen(colour), qBlue(colour)}; }
