// The backends this build has, one row each, in the order they are tried
// where ORVANE_PLATFORM names none (backend_table.cpp).
#pragma once

#include <span>

#include "module_bridge.h"

namespace orvane::platform {

struct BackendRow {
  // As ORVANE_PLATFORM names it, and as its module is named:
  // LIBDIR/orvane/liborvane-NAME.so.MAJOR.
  const char* Name;
  // In messages: "cannot load the Qt backend".
  const char* Title;
  // The environment variables that name a display it runs on: where
  // ORVANE_PLATFORM names no backend, the first row with one of them set runs.
  const char* Displays[2];
  // Its entry where it is linked into the library; null where it is a module
  // of its own, loaded by Name.
  BackendEntry Entry;
};

// Never empty: the build needs one backend at least.
std::span<const BackendRow> Backends();

}  // namespace orvane::platform
