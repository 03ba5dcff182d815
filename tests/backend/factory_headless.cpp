// The headless backend under the conformance tests.
#include "conformance.h"
#include "platform/headless/headless_backend.h"

namespace conformance {

Backend& BackendUnderTest() { return HeadlessBackend(); }

}  // namespace conformance
