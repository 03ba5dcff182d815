/*
 * Parks the root object Qt hands over in gRoot, then on release passes it to Qt's own handling.
 */
#include "accessibility.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QPointer>

namespace orvane::platform {

namespace {

// Only moves forward, so a repeated hold or release does nothing.
enum class Hold { NotYet, Holding, Released };
Hold gHold = Hold::NotYet;
QPointer<QObject> gRoot;

}  // namespace

void HoldAccessibilityRoot() {
  if (gHold != Hold::NotYet) return;
  gHold = Hold::Holding;
  QAccessible::installRootObjectHandler([](QObject* root) { gRoot = root; });
}

// After the event being handled (the paint that shows the first frame).
void ReleaseAccessibilityRoot() {
  if (gHold != Hold::Holding) return;
  gHold = Hold::Released;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [] {
        // Must go first: still installed, the handler would catch setRootObject and merely store
        // the root again.
        QAccessible::installRootObjectHandler(nullptr);
        if (gRoot) QAccessible::setRootObject(gRoot);
      },
      Qt::QueuedConnection);
}

}  // namespace orvane::platform
