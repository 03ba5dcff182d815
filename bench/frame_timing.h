// The frame loop that orvane-floor --frames and orvane-frames share, so that
// demo and floor are timed the same way and print the same line:
//   frames N thread_cpu_ms median M min A max B process_cpu_ms ... wall_ms ...
//   [rss_kib_at K R1 rss_kib_half R2 rss_kib_end R3]
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace orvane::bench {

// Milliseconds on a CPU-time clock or CLOCK_MONOTONIC.
inline double ClockMs(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

inline long RssKib() {
  long pages = 0, resident = -1;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return -1;
  if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = -1;
  std::fclose(f);
  return resident < 0 ? -1 : resident * (sysconf(_SC_PAGESIZE) / 1024);
}

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Draws `frames` frames back to back with draw() and prints their statistics.
// With rssAt > 0 also the resident size after rssAt frames, after half and at
// the end; drain() then takes what the X server sent meanwhile after every
// 1,000th frame, between timed frames.
template <class Draw, class Drain>
void TimeFrames(long frames, long rssAt, Draw draw, Drain drain) {
  // Filled in place, so that their pages are resident before the first frame
  // and do not count as growth.
  std::vector<double> threadMs(frames), processMs(frames), wallMs(frames);
  long rssFirst = -1, rssHalf = -1;
  for (long i = 0; i < frames; ++i) {
    const double w0 = ClockMs(CLOCK_MONOTONIC);
    const double t0 = ClockMs(CLOCK_THREAD_CPUTIME_ID);
    const double p0 = ClockMs(CLOCK_PROCESS_CPUTIME_ID);
    draw();
    const double p1 = ClockMs(CLOCK_PROCESS_CPUTIME_ID);
    const double t1 = ClockMs(CLOCK_THREAD_CPUTIME_ID);
    const double w1 = ClockMs(CLOCK_MONOTONIC);
    threadMs[i] = t1 - t0;
    processMs[i] = p1 - p0;
    wallMs[i] = w1 - w0;
    if (i + 1 == rssAt) rssFirst = RssKib();
    if (rssAt > 0 && i + 1 == frames / 2) rssHalf = RssKib();
    if (rssAt > 0 && (i + 1) % 1000 == 0) drain();
  }
  const long rssEnd = RssKib();  // before the statistics allocate their copies
  // llvmpipe rasterises on its own threads: thread time is what the drawing
  // thread spends, process time includes Mesa's workers.
  auto printStats = [](const char* name, const std::vector<double>& v) {
    std::printf(" %s median %.3f min %.3f max %.3f", name, Median(v), *std::min_element(v.begin(), v.end()),
                *std::max_element(v.begin(), v.end()));
  };
  std::printf("frames %ld", frames);
  printStats("thread_cpu_ms", threadMs);
  printStats("process_cpu_ms", processMs);
  printStats("wall_ms", wallMs);
  if (rssAt > 0) std::printf(" rss_kib_at %ld %ld rss_kib_half %ld rss_kib_end %ld", rssAt, rssFirst, rssHalf, rssEnd);
  std::printf("\n");
  std::fflush(stdout);
}

}  // namespace orvane::bench
