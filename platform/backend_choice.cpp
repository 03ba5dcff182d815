// The backends there are, and which one runs. A new backend adds its entry
// function here and the rule that picks it in TheBackend.
#include "backend_choice.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "backend_module.h"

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

}  // namespace

Backend& TheBackend() {
  static Backend& chosen = QtBackendOrEnd();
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
