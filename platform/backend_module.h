// The Qt backend, a module of its own (platform/qt/), loaded only when it is
// the one chosen: a program on X11 never loads Qt.
#pragma once

#include <string>

#include "backend.h"

namespace orvane::platform {

// The Qt backend, or null with Why set to one line saying what is wrong (the
// module missing or broken, or of another version).
Backend* LoadQtBackend(std::string& Why);

}  // namespace orvane::platform
