// The Qt backend under the conformance tests, linked into the test program as
// the in-tree tests link it.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "conformance.h"
#include "platform/backend_module.h"

namespace conformance {

Backend& BackendUnderTest() {
  static Backend* const backend = [] {
    std::string why;
    Backend* qt = LoadQtBackend(why);
    if (!qt) {
      std::fprintf(stderr, "conformance: %s\n", why.c_str());
      std::exit(2);
    }
    return qt;
  }();
  return *backend;
}

}  // namespace conformance
