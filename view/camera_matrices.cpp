/*
 * Builds the view's projection and camera transforms by plain arithmetic, without calling GL.
 * Matrices are filled or multiplied in double precision and rounded to float once at the end, so
 * the intermediate products add little error.
 */
#include "camera_matrices.h"

#include <cmath>
#include <numbers>

namespace orvane::view {

namespace {

using Exact = std::array<double, 16>;  // column-major, as Matrix4

constexpr Exact kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

Exact Times(const Exact& a, const Exact& b) {
  Exact product{};
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row)
      for (int k = 0; k < 4; ++k) product[column * 4 + row] += a[k * 4 + row] * b[column * 4 + k];
  return product;
}

Exact Translation(double x, double y, double z) {
  Exact m = kIdentity;
  m[12] = x;
  m[13] = y;
  m[14] = z;
  return m;
}

// glRotatef about a unit axis of the three.
Exact Rotation(double degrees, int axis) {
  const double radians = degrees * std::numbers::pi / 180.0;
  const double c = std::cos(radians), s = std::sin(radians);
  Exact m = kIdentity;
  // For axis 1, a is 2 and b is 0: +s lands in column 2, row 0 and -s in column 0, row 2, the
  // signs of a turn about y.
  const int a = (axis + 1) % 3, b = (axis + 2) % 3;  // the plane it turns
  m[a * 4 + a] = c;
  m[a * 4 + b] = s;
  m[b * 4 + a] = -s;
  m[b * 4 + b] = c;
  return m;
}

Matrix4 Rounded(const Exact& m) {
  Matrix4 rounded;
  for (int i = 0; i < 16; ++i) rounded[i] = float(m[i]);
  return rounded;
}

}  // namespace

Matrix4 FrustumMatrix(double Left, double Right, double Bottom, double Top, double Near, double Far) {
  // Also keeps the divisions below from a zero divisor.
  if (Left == Right || Bottom == Top || Near == Far || Near <= 0 || Far <= 0) return Rounded(kIdentity);
  Exact m{};
  m[0] = 2 * Near / (Right - Left);
  m[5] = 2 * Near / (Top - Bottom);
  m[8] = (Right + Left) / (Right - Left);
  m[9] = (Top + Bottom) / (Top - Bottom);
  m[10] = -(Far + Near) / (Far - Near);
  m[11] = -1;
  m[14] = -2 * Far * Near / (Far - Near);
  return Rounded(m);
}

Matrix4 CameraMatrix(double Distance, double PanX, double PanY, double TurnY, double TurnX) {
  // gluLookAt from (0, 0, Distance) at the origin with y up is a step back.
  const Exact eye = Translation(0, 0, -Distance);
  // The rightmost factor acts on a point first: turn about x, turn about y, pan, step back.
  // Panning after the turns keeps it along the screen's axes.
  return Rounded(Times(Times(Times(eye, Translation(PanX, PanY, 0)), Rotation(TurnY, 1)), Rotation(TurnX, 0)));
}

}  // namespace orvane::view
