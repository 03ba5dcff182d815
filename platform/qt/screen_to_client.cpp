// Screen positions to client positions, in device pixels.
#include <cmath>

#include "form_window.h"

namespace orvane::platform {

BOOL ScreenToClient(HWND Window, POINT* Point) {
  if (!Window || !Point) return FALSE;
  const FormWindow* window = FormWindow::FromHandle(Window);
  const double ratio = window->devicePixelRatio();
  // Qt maps in device-independent units, so the point is divided by the ratio and the result
  // multiplied back: at ratio 2, device x 300 goes in as 150.
  const QPointF local = window->mapFromGlobal(QPointF(Point->x / ratio, Point->y / ratio)) * ratio;
  Point->x = LONG(std::lround(local.x()));
  Point->y = LONG(std::lround(local.y()));
  return TRUE;
}

}  // namespace orvane::platform
