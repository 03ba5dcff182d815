/*
 * Returns a Qt form's X window without forcing winId() to create one.
 */
#include "platform/qt/form_window.h"

unsigned long XWindowOfQt(orvane::platform::FormWindow* Window) {
  auto* window = static_cast<orvane::platform::QtFormWindow*>(Window);
  return window->handle() ? window->winId() : 0;
}
