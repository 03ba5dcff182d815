// A backend from its row: the one linked into the library, or its module,
// loaded only when it is the one chosen (a program on X11 never loads Qt).
#pragma once

#include <string>

#include "backend_table.h"

namespace orvane::platform {

// The backend, or null with Why set to one line saying what is wrong (the
// module missing or broken, or of another version).
Backend* ConnectBackend(const BackendRow& Row, std::string& Why);

}  // namespace orvane::platform
