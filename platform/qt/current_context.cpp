// The rendering context current on the thread, as the layer's handle.
#include <QOpenGLContext>
#include <QVariant>

#include "current_context.h"

namespace orvane::platform {

void RecordContextHandle(QOpenGLContext& Context, HGLRC Handle) {
  Context.setProperty(kContextHandle, QVariant::fromValue(static_cast<void*>(Handle)));
}

// A context that the layer did not create (Qt's own, or a program's) is not
// one of its handles: it reads as none.
HGLRC wglGetCurrentContext() {
  const QOpenGLContext* current = QOpenGLContext::currentContext();
  if (!current) return nullptr;
  return static_cast<HGLRC>(current->property(orvane::platform::kContextHandle).value<void*>());
}

}  // namespace orvane::platform
