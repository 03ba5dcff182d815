// The view's camera as matrices, column-major as GL keeps them: what
// glFrustum and gluLookAt, glTranslatef and glRotatef leave on the matrix
// stacks, computed without a context.
#pragma once

#include <array>

namespace orvane::view {

using Matrix4 = std::array<float, 16>;

// The view's frustum: the near plane 0.3 away with a half-width of 0.1 (its
// height by the client area's aspect), the far plane 100 away.
struct FrustumShape {
  double HalfWidth, Near, Far;
};
constexpr FrustumShape kFrustum{0.1, 0.3, 100.0};

// The frustum glFrustum makes; the identity for a flat one (Top == Bottom),
// which GL refuses.
Matrix4 FrustumMatrix(double Left, double Right, double Bottom, double Top, double Near, double Far);
// The eye at (0, 0, Distance) looking at the origin, y up; then the pan, the
// turn about y and the turn about x, in degrees.
Matrix4 CameraMatrix(double Distance, double PanX, double PanY, double TurnY, double TurnX);

}  // namespace orvane::view
