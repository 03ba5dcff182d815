// The Qt backend under the conformance tests, from the build's table of
// backends, linked into the test program as the in-tree tests link it.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "conformance.h"
#include "platform/backend_module.h"

namespace conformance {

Backend& BackendUnderTest() {
  static Backend* const backend = [] {
    using namespace orvane::platform;
    std::string why = "this build has no Qt backend";
    for (const BackendRow& row : Backends())
      if (std::string_view(row.Name) == "qt")
        if (Backend* qt = ConnectBackend(row, why)) return qt;
    std::fprintf(stderr, "conformance: %s\n", why.c_str());
    std::exit(2);
  }();
  return *backend;
}

}  // namespace conformance
