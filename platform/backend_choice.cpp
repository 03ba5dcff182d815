// The backends there are, and which one runs. A new backend adds its entry
// function here and the rule that picks it in TheBackend.
#include "backend_choice.h"

namespace orvane::platform {

Backend& TheQtBackend();  // platform/qt/application.cpp

namespace {

bool gUp = false;

}  // namespace

Backend& TheBackend() {
  static Backend& chosen = TheQtBackend();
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
