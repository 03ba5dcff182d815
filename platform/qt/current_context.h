// Which layer handle a Qt context stands for, so that the current one can be
// named.
#pragma once

#include "../win32.h"

class QOpenGLContext;

namespace orvane::platform {

inline constexpr char kContextHandle[] = "orvaneContextHandle";

// Called once for each context the layer creates.
void RecordContextHandle(QOpenGLContext& Context, HGLRC Handle);

}  // namespace orvane::platform
