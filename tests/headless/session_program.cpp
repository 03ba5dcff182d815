// The demo's form driven for the session tests (session_test.sh):
//   record FRAME   on the backend the environment gives, under ORVANE_RECORD:
//                  a flick that coasts, two keys, the wheel; the final frame
//   replay FILE FRAME   on headless, the session played by the kit's Replay
//   loop FRAME     on headless, whatever ORVANE_REPLAY plays on the loop
//   watch MS FRAME on the backend the environment gives: Ms of whatever input
//                  comes (real input, sent through the X server)
// Each waits for the coast to end before it writes its frame.
#include <orvane/testing.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "demo/Unit1.h"

namespace kit = orvane::testing;

namespace {

// Messages and timers for Ms of wall-clock time.
void Idle(int Ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
  while (std::chrono::steady_clock::now() < end) {
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (!((mode == "record" || mode == "loop") && argc == 3) && !((mode == "replay" || mode == "watch") && argc == 4)) {
    std::fprintf(stderr, "usage: %s record FRAME | replay FILE FRAME | loop FRAME | watch MS FRAME\n", argv[0]);
    return 2;
  }
  const bool onDisplay = mode == "record" || mode == "watch";
  kit::Start(onDisplay ? kit::Backend::OnDisplay : kit::Backend::Headless);
  TForm1* form = kit::ShowForm<TForm1>(870, 500);
  form->SetSwobodneObrotyWygaszanie(1.0f);  // a coast of half a second
  Idle(200);
  if (mode == "record") {
    kit::Drag(*form, kit::Button::Left, {{400, 250}, {420, 255}, {440, 258}, {445, 260}});
    Idle(100);
    kit::Tap(*form, 'N');
    kit::Tap(*form, 'M');
    kit::Wheel(*form, 2, 435, 250);
    kit::Wheel(*form, -1, 435, 250);
  } else if (mode == "watch") {
    std::printf("watching\n");
    std::fflush(stdout);
    Idle(std::atoi(argv[2]));
  } else if (mode == "replay") {
    std::printf("played %d events\n", kit::Replay(argv[2]));
  }
  Idle(1500);
  const char* frame = argv[argc - 1];
  if (!form->SaveFrame(frame)) {
    std::fprintf(stderr, "cannot write %s\n", frame);
    return 1;
  }
  return 0;
}
