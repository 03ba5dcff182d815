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

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../frame_timing.h"
#include "demo/Unit1.h"

namespace {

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
  const double deadline = orvane::bench::ClockMs(CLOCK_MONOTONIC) + 30000;
  while (!form->Painted && orvane::bench::ClockMs(CLOCK_MONOTONIC) < deadline) {
    Application->ProcessMessages();
    usleep(1000);
  }
  if (!form->Painted) {
    std::fprintf(stderr, "orvane-frames: the form was not painted within 30 s\n");
    return 1;
  }

  // Pending events are handled as the program's loop would, never inside a
  // timed frame.
  orvane::bench::TimeFrames(
      frames, rss_at, [&] { form->RenderFrame(); }, [] { Application->ProcessMessages(); });
  return 0;
}
