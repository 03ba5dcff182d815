// The X11 backend's entry (../module_bridge.h).
#include <orvane/version.h>

#include <cstring>

#include "../module_bridge.h"
#include "module_bridge_calls.h"
#include "x11_backend.h"

namespace orvane::platform::x11 {

namespace {

const ModuleBridge* gBridge = nullptr;

}  // namespace

const ModuleBridge* GivenBridge() { return gBridge; }

}  // namespace orvane::platform::x11

ORVANE_BACKEND_ENTRY(x11)(const orvane::platform::ModuleBridge* Bridge) {
  // A null bridge, a null Version or any difference in the version string gives null, and gBridge
  // keeps its earlier value.
  if (!Bridge || !Bridge->Version || std::strcmp(Bridge->Version, ORVANE_VERSION_STRING) != 0) return nullptr;
  // Stored before X11Backend() is called, so the forwarding calls already find the bridge.
  orvane::platform::x11::gBridge = Bridge;
  return &orvane::platform::X11Backend();
}
