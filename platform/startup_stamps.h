// Start-up phases stamped on standard error, for measuring where start-up
// goes from outside the program. With ORVANE_STARTUP_STAMPS=1 each phase
// writes one line the first time it is reached:
//   orvane-startup: PHASE NANOSECONDS [DETAIL]
// NANOSECONDS on CLOCK_MONOTONIC, so a caller can subtract its own exec time.
// Unset, a stamp is one test of a flag read once. Header-only: main() lives
// in the program (orvane_entry), the other phases in the library.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace orvane::platform {

enum class StartupPhase { Main, Backend, Window, Context, Drawn };

inline bool StampingStartup() {
  static const bool wanted = [] {
    const char* value = std::getenv("ORVANE_STARTUP_STAMPS");
    return value && std::strcmp(value, "1") == 0;
  }();
  return wanted;
}

// Detail: a word that follows the time (the backend's name), or null.
inline void StampStartup(StartupPhase Phase, const char* Detail = nullptr) {
  if (!StampingStartup()) return;
  static const char* const names[] = {"main", "backend", "window", "context", "drawn"};
  static bool stamped[sizeof names / sizeof names[0]] = {};
  const auto index = static_cast<size_t>(Phase);
  if (stamped[index]) return;
  stamped[index] = true;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const long long ns = now.tv_sec * 1000000000LL + now.tv_nsec;
  std::fprintf(stderr, "orvane-startup: %s %lld%s%s\n", names[index], ns, Detail ? " " : "", Detail ? Detail : "");
}

}  // namespace orvane::platform
