// The backends there are, and which one runs. A new backend adds its entry
// function here and the rule that picks it in TheBackend.
#include "backend_choice.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "backend_module.h"
#include "x11/x11_backend.h"

namespace orvane::platform {

namespace {

bool gUp = false;

// The Qt backend, or the end of the program with one line saying why not.
Backend& QtBackendOrEnd() {
  std::string why;
  Backend* qt = LoadQtBackend(why);
  if (qt) return *qt;
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, why.c_str());
  std::fflush(stderr);
  std::_Exit(1);
}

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
    if (name == "qt") return QtBackendOrEnd();
    std::fprintf(stderr, "%s: ORVANE_PLATFORM=\"%s\" names no backend; use x11 or qt\n", program_invocation_short_name,
                 forced);
    std::fflush(stderr);
    std::_Exit(1);
  }
  if (!Set("DISPLAY") && Set("WAYLAND_DISPLAY")) return QtBackendOrEnd();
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
