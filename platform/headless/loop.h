// The headless loop: nothing comes from outside, so a pass runs the calls
// posted before it, then the timers that are due; with nothing posted it
// sleeps until the nearest timer (forever without one: nothing could wake it
// but a signal).
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <vector>

namespace orvane::platform::headless {

using Clock = std::chrono::steady_clock;

struct TimerSlot {
  std::function<void()> Tick;
  Clock::duration Interval{};
  Clock::time_point Due{};
};

class Loop {
public:
  void Post(const void* Owner, std::function<void()> Call);
  void DropPosted(const void* Owner);

  void Start(TimerSlot& Slot, Clock::duration Interval);
  void Stop(TimerSlot& Slot);

  int Run();
  void ProcessEvents() { Pass(false); }
  void Quit(int ExitCode);
  void PostQuit(int ExitCode);
  void CancelQuit();
  bool InLoop() const { return FDepth > 0; }

private:
  void Pass(bool Block);
  bool RunTimers();
  bool Ticking(const TimerSlot* Slot) const;

  struct Posted {
    const void* Owner;
    std::function<void()> Call;
  };
  std::deque<Posted> FPosted;
  std::vector<TimerSlot*> FTimers;
  std::vector<const TimerSlot*> FTicking;  // inside their own ticks
  int FDepth = 0;
  bool FQuitAsked = false;
  int FExitCode = 0;
};

}  // namespace orvane::platform::headless
