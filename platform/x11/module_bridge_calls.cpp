// In the X11 backend's module only: the library's interposers, which the
// backend calls by name, reached through the bridge. Linked into the library,
// the backend calls them there directly.
#include "module_bridge_calls.h"
#include "../xlib_geometry_guard.h"

namespace orvane::platform {

void GuardGeometryQueriesOn(_XDisplay* Display) {
  if (const ModuleBridge* bridge = x11::GivenBridge()) bridge->GuardGeometryQueriesOn(Display);
}

bool GeometryGuardBound() {
  const ModuleBridge* bridge = x11::GivenBridge();
  return bridge && bridge->GeometryGuardBound();
}

void WarnOfUnboundGuards(const std::string& Names) {
  if (const ModuleBridge* bridge = x11::GivenBridge()) bridge->WarnOfUnboundGuards(Names);
}

}  // namespace orvane::platform
