// The backends there are, and which one runs. A new backend adds its entry
// function here and the rule that picks it in TheBackend.
#include "backend_choice.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "x11/x11_backend.h"

namespace orvane::platform {

Backend& TheQtBackend();  // platform/qt/application.cpp

namespace {

bool gUp = false;

const char* Set(const char* Name) {
  const char* value = std::getenv(Name);
  return value && *value ? value : nullptr;
}

// ORVANE_PLATFORM names the backend; without it, X11 wherever there is an X
// display, Qt on a Wayland display alone. With neither, the X11 backend says
// that there is no display.
Backend& Choose() {
  if (const char* forced = Set("ORVANE_PLATFORM")) {
    const std::string_view name = forced;
    if (name == "x11") return X11Backend();
    if (name == "qt") return TheQtBackend();
    std::fprintf(stderr, "%s: ORVANE_PLATFORM=\"%s\" names no backend; use x11 or qt\n",
                 program_invocation_short_name, forced);
    std::exit(1);
  }
  if (!Set("DISPLAY") && Set("WAYLAND_DISPLAY")) return TheQtBackend();
  return X11Backend();
}

}  // namespace

Backend& TheBackend() {
  static Backend& chosen = Choose();
  return chosen;
}

void StartBackend() {
  if (gUp) return;
  TheBackend().Initialize();
  gUp = true;
}

void StopBackend() {
  if (!gUp) return;
  gUp = false;
  TheBackend().Shutdown();
}

Backend* RunningBackend() { return gUp ? &TheBackend() : nullptr; }

}  // namespace orvane::platform
