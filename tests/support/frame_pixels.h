// Reading drawn frames back: pixels of an RGB buffer, the box around what is
// not background, and the prediction of the demo sphere's size on screen.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

// An RGB buffer as ReadPixels gives it: rows bottom first, 3 bytes a pixel.
struct Frame {
  int Width = 0;
  int Height = 0;
  std::vector<unsigned char> Pixels;

  // (x, y) from the bottom left corner, as GL counts.
  Rgb At(int x, int y) const {
    const unsigned char* p = &Pixels[(size_t(y) * Width + x) * 3];
    return {p[0], p[1], p[2]};
  }
  bool IsBackground(int x, int y, Rgb background = {0, 0, 0}) const { return At(x, y) == background; }
};

// The smallest box holding every pixel that is not the background; empty when
// there is none.
struct Box {
  int MinX = 0, MinY = 0, MaxX = -1, MaxY = -1;
  bool Empty() const { return MaxX < MinX; }
  double CentreX() const { return (MinX + MaxX + 1) / 2.0; }
  double CentreY() const { return (MinY + MaxY + 1) / 2.0; }
  double HalfWidth() const { return (MaxX - MinX + 1) / 2.0; }
  double HalfHeight() const { return (MaxY - MinY + 1) / 2.0; }
};

inline Box ForegroundBox(const Frame& frame, Rgb background = {0, 0, 0}) {
  Box box{frame.Width, frame.Height, -1, -1};
  for (int y = 0; y < frame.Height; ++y)
    for (int x = 0; x < frame.Width; ++x)
      if (!frame.IsBackground(x, y, background)) {
        box.MinX = std::min(box.MinX, x);
        box.MaxX = std::max(box.MaxX, x);
        box.MinY = std::min(box.MinY, y);
        box.MaxY = std::max(box.MaxY, y);
      }
  if (box.MaxX < 0) return Box{};
  return box;
}

// On-screen radius in pixels of a unit sphere seen from `distance`, through the
// view's frustum: near plane 0.3, half-width 0.1 there, spread over half the
// client width. The silhouette's angular radius is asin(1 / distance).
inline double PredictedSphereRadius(int clientWidth, double distance = 10.0) {
  const double angular = std::asin(1.0 / distance);
  return std::tan(angular) * 0.3 / 0.1 * (clientWidth / 2.0);
}
