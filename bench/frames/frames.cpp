// orvane-frames: the demo form's RenderFrame timed in-process, the counterpart
// of `orvane-floor --frames N`.
//
//   orvane-frames --frames N [--rss-at K]
//
// Creates the demo's main form as the program does, shows it, waits for its
// first paint, then calls RenderFrame N times back to back with no event
// handling in between (the floor handles none either) and prints the same
// statistics line as the floor. With --rss-at, also the resident size after K
// frames, after N/2 and after N; pending events are then handled after every 1,000th
// frame, as the floor drains its queue.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>
#include <vector>

#include "demo/Unit1.h"

namespace {

double clock_ms(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

long rss_kib() {
  long pages = 0, resident = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return -1;
  if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = -1;
  std::fclose(f);
  return resident < 0 ? -1 : resident * (sysconf(_SC_PAGESIZE) / 1024);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The demo form, told when its window has been painted.
class BenchForm : public TForm1 {
public:
  using TForm1::TForm1;
  bool Painted = false;

protected:
  void WndProc(TMessage& Message) override {
    TForm1::WndProc(Message);
    if (Message.Msg == WM_PAINT) Painted = true;
  }
};

long parse(const char* s) {
  char* end = nullptr;
  const long v = std::strtol(s, &end, 10);
  if (*end || v < 1 || v > 10000000) {
    std::fprintf(stderr, "orvane-frames: bad count %s\n", s);
    std::exit(2);
  }
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  long frames = 0, rss_at = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--frames") == 0)
      frames = parse(argv[i + 1]);
    else if (std::strcmp(argv[i], "--rss-at") == 0)
      rss_at = parse(argv[i + 1]);
  }
  if (frames == 0 || argc % 2 == 0) {
    std::fprintf(stderr, "usage: %s --frames N [--rss-at K]\n", argv[0]);
    return 2;
  }

  Application->Initialize();
  BenchForm* form = nullptr;
  Application->CreateForm(form);
  form->Show();
  const double deadline = clock_ms(CLOCK_MONOTONIC) + 30000;
  while (!form->Painted && clock_ms(CLOCK_MONOTONIC) < deadline) {
    Application->ProcessMessages();
    usleep(1000);
  }
  if (!form->Painted) {
    std::fprintf(stderr, "orvane-frames: the form was not painted within 30 s\n");
    return 1;
  }

  // Filled in place, so that their pages are resident before the first frame
  // and do not count as growth.
  std::vector<double> thread_ms(frames), process_ms(frames), wall_ms(frames);
  long rss_first = -1, rss_half = -1;
  for (long i = 0; i < frames; ++i) {
    const double w0 = clock_ms(CLOCK_MONOTONIC);
    const double t0 = clock_ms(CLOCK_THREAD_CPUTIME_ID);
    const double p0 = clock_ms(CLOCK_PROCESS_CPUTIME_ID);
    form->RenderFrame();
    const double p1 = clock_ms(CLOCK_PROCESS_CPUTIME_ID);
    const double t1 = clock_ms(CLOCK_THREAD_CPUTIME_ID);
    const double w1 = clock_ms(CLOCK_MONOTONIC);
    thread_ms[i] = t1 - t0;
    process_ms[i] = p1 - p0;
    wall_ms[i] = w1 - w0;
    if (i + 1 == rss_at) rss_first = rss_kib();
    if (rss_at && i + 1 == frames / 2) rss_half = rss_kib();
    // A long run handles what the X server sent meanwhile, as the program's
    // loop would; the timed frames are not interrupted.
    if (rss_at && (i + 1) % 1000 == 0) Application->ProcessMessages();
  }
  const long rss_end = rss_kib();  // before the statistics allocate their copies
  auto print_stats = [](const char* name, const std::vector<double>& v) {
    std::printf(" %s median %.3f min %.3f max %.3f", name, median(v), *std::min_element(v.begin(), v.end()),
                *std::max_element(v.begin(), v.end()));
  };
  std::printf("frames %ld", frames);
  print_stats("thread_cpu_ms", thread_ms);
  print_stats("process_cpu_ms", process_ms);
  print_stats("wall_ms", wall_ms);
  if (rss_at)
    std::printf(" rss_kib_at %ld %ld rss_kib_half %ld rss_kib_end %ld", rss_at, rss_first, rss_half, rss_end);
  std::printf("\n");
  std::fflush(stdout);
  return 0;
}
