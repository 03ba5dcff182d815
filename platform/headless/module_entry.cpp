// The headless backend's entry (../module_bridge.h): it needs none of the
// library's interposers, only the same version.
#include <orvane/version.h>

#include <cstring>

#include "../module_bridge.h"
#include "headless_backend.h"

ORVANE_BACKEND_ENTRY(headless)(const orvane::platform::ModuleBridge* Bridge) {
  if (!Bridge || !Bridge->Version || std::strcmp(Bridge->Version, ORVANE_VERSION_STRING) != 0) return nullptr;
  return &orvane::platform::HeadlessBackend();
}
