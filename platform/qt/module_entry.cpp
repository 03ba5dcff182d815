// The Qt backend's entry (../module_bridge.h).
#include <orvane/version.h>

#include <cstring>

#include "../module_bridge.h"

namespace orvane::platform {

Backend& TheQtBackend();  // application.cpp

namespace {

// The caller's object, not a copy, so it must outlive every call made through Bridge().
const ModuleBridge* gBridge = nullptr;

}  // namespace

// Valid only once the entry has accepted a bridge; until then the pointer is null.
const ModuleBridge& Bridge() { return *gBridge; }

}  // namespace orvane::platform

ORVANE_BACKEND_ENTRY(qt)(const orvane::platform::ModuleBridge* Bridge) {
  if (!Bridge || !Bridge->Version || std::strcmp(Bridge->Version, ORVANE_VERSION_STRING) != 0) return nullptr;
  orvane::platform::gBridge = Bridge;
  return &orvane::platform::TheQtBackend();
}
