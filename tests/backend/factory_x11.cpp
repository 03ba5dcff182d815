// The X11 backend under the conformance tests.
#include "conformance.h"
#include "platform/x11/x11_backend.h"

namespace conformance {

Backend& BackendUnderTest() { return X11Backend(); }

}  // namespace conformance
