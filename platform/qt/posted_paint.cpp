// Paint requests: one posted paint per window, whatever the number of requests
// made before it is handled.
#include <QCoreApplication>
#include <QVariant>

#include "form_window.h"

namespace orvane::platform {

namespace {

// Set while a paint is posted and not yet handled.
constexpr char kPaintPosted[] = "orvanePaintPosted";

}  // namespace

BOOL InvalidateRect(HWND Window, const RECT*, BOOL) {
  if (!Window) return FALSE;
  FormWindow* window = FormWindow::FromHandle(Window);
  if (window->property(kPaintPosted).toBool()) return TRUE;
  window->setProperty(kPaintPosted, true);
  // Queued on the window: a window destroyed before its turn takes the paint
  // with it.
  QMetaObject::invokeMethod(
      window,
      [window] {
        window->setProperty(kPaintPosted, false);
        if (!window->isExposed()) return;  // the expose that shows it paints it
        try {
          window->Form().Perform(WM_PAINT, 0, 0);
        } catch (...) {
          orvane::platform::DeferException(std::current_exception());
        }
      },
      Qt::QueuedConnection);
  return TRUE;
}

}  // namespace orvane::platform
