// Which backend runs: the one ORVANE_PLATFORM names, else the first row of
// the table (backend_table.cpp) whose display is there.
#include "backend_choice.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "backend_module.h"
#include "backend_table.h"

namespace orvane::platform {

namespace {

bool gUp = false;

[[noreturn]] void EndWith(const std::string& Line) {
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, Line.c_str());
  std::fflush(stderr);
  std::_Exit(1);
}

// The backend, or the end of the program with one line saying why not.
Backend& ConnectOrEnd(const BackendRow& Row) {
  std::string why;
  if (Backend* backend = ConnectBackend(Row, why)) return *backend;
  EndWith(why);
}

const char* Set(const char* Name) {
  const char* value = std::getenv(Name);
  return value && *value ? value : nullptr;
}

// "x11", "x11 or qt", "x11, qt or wayland".
std::string NamesOfBackends() {
  std::string names;
  const auto rows = Backends();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i) names += i + 1 == rows.size() ? " or " : ", ";
    names += rows[i].Name;
  }
  return names;
}

Backend& Choose() {
  if (const char* forced = Set("ORVANE_PLATFORM")) {
    for (const BackendRow& row : Backends())
      if (std::string_view(forced) == row.Name) return ConnectOrEnd(row);
    EndWith("ORVANE_PLATFORM=\"" + std::string(forced) + "\" names no backend; use " + NamesOfBackends());
  }
  for (const BackendRow& row : Backends())
    for (const char* display : row.Displays)
      if (display && Set(display)) return ConnectOrEnd(row);
  // No display at all: the first backend that runs on one says so. One that
  // needs none (headless) runs only when named.
  for (const BackendRow& row : Backends())
    if (row.Displays[0]) return ConnectOrEnd(row);
  EndWith("no display, and this build has no backend for one; ORVANE_PLATFORM=headless runs without a display");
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
