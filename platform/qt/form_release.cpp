// A form freed on the next pass of the loop.
#include <QCoreApplication>

#include "form_window.h"

namespace orvane::platform {

// Queued on the form's window: a form deleted before its turn comes (or
// released twice) takes the pending deletes with its window.
void TForm::Release() {
  QMetaObject::invokeMethod(
      orvane::platform::FormWindow::FromHandle(GetHandle()), [this] { delete this; }, Qt::QueuedConnection);
}

}  // namespace orvane::platform
