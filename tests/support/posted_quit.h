// A destroyed main form posts a quit message, as the program wants after its
// loop; in a test, once handled, it would end every modal loop started after
// it (a message box returns at once), as WM_QUIT does. Here a loop takes it.
#pragma once

#include <chrono>

#include "platform/backend_choice.h"

// Runs a nested main loop for `ms`; false when a quit ended it sooner, which
// also clears that quit.
inline bool LoopRunsFor(int ms) {
  using Clock = std::chrono::steady_clock;
  orvane::platform::Backend& backend = *orvane::platform::RunningBackend();
  bool stopped = false;
  auto stop = backend.CreateTimer([&] {
    if (stopped) return;
    stopped = true;
    backend.Quit(0);
  });
  const auto start = Clock::now();
  stop->Start(unsigned(ms));
  backend.Run();
  stop->Stop();
  return Clock::now() - start >= std::chrono::milliseconds(ms);
}

// Lets a loop take the quit that a deleted main form posted, if one is waiting.
inline void ConsumeQuitMessage() { LoopRunsFor(200); }
