// The bench programs' start-up phases, in the line the demo writes with
// ORVANE_STARTUP_STAMPS=1 (platform/startup_stamps.h), so the harness reads
// floor, peer and demo alike:
//   orvane-startup: PHASE NANOSECONDS [DETAIL]
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace orvane::bench {

inline void stamp_startup(const char* phase, const char* detail = nullptr) {
  static const bool wanted = [] {
    const char* v = std::getenv("ORVANE_STARTUP_STAMPS");
    return v && std::strcmp(v, "1") == 0;
  }();
  if (!wanted) return;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::fprintf(stderr, "orvane-startup: %s %lld%s%s\n", phase, now.tv_sec * 1000000000LL + now.tv_nsec,
               detail ? " " : "", detail ? detail : "");
}

}  // namespace orvane::bench
