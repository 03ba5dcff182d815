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

// A box of pixels, corners included; y counts the way its picture's rows do.
struct Box {
  int MinX = 0, MinY = 0, MaxX = -1, MaxY = -1;
  bool Empty() const { return MaxX < MinX; }
  int Width() const { return MaxX - MinX + 1; }
  int Height() const { return MaxY - MinY + 1; }
  double CentreX() const { return (MinX + MaxX + 1) / 2.0; }
  double CentreY() const { return (MinY + MaxY + 1) / 2.0; }
  double HalfWidth() const { return Width() / 2.0; }
  double HalfHeight() const { return Height() / 2.0; }
};

// The smallest box holding every (x, y) of a width x height picture at which
// `inside` holds; empty when it holds nowhere.
template <class Inside>
Box BoxWhere(int width, int height, Inside inside) {
  Box box{width, height, -1, -1};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (inside(x, y)) {
        box.MinX = std::min(box.MinX, x);
        box.MaxX = std::max(box.MaxX, x);
        box.MinY = std::min(box.MinY, y);
        box.MaxY = std::max(box.MaxY, y);
      }
  if (box.MaxX < 0) return Box{};
  return box;
}

// The box around every pixel that is not the background.
inline Box ForegroundBox(const Frame& frame, Rgb background = {0, 0, 0}) {
  return BoxWhere(frame.Width, frame.Height, [&](int x, int y) { return !frame.IsBackground(x, y, background); });
}

// On-screen radius in pixels of a unit sphere seen from `distance`, through the
// view's frustum: near plane 0.3, half-width 0.1 there, spread over half the
// client width. The silhouette's angular radius is asin(1 / distance).
inline double PredictedSphereRadius(int clientWidth, double distance = 10.0) {
  const double angular = std::asin(1.0 / distance);
  return std::tan(angular) * 0.3 / 0.1 * (clientWidth / 2.0);
}
