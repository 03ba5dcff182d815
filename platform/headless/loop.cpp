/*
 * Runs posted calls and timers without locks, so its calls belong on the loop's own thread. Each
 * Pass runs the queue, then the due timers, then sleeps until the next is due if it may block. Run
 * may be nested inside a call or a tick, which is why the lists are checked again after each one.
 */
#include "loop.h"

#include <algorithm>
#include <thread>

namespace orvane::platform::headless {

void Loop::Post(const void* Owner, std::function<void()> Call) { FPosted.push_back({Owner, std::move(Call)}); }

void Loop::DropPosted(const void* Owner) {
  std::erase_if(FPosted, [Owner](const Posted& p) { return p.Owner == Owner; });
}

void Loop::Start(TimerSlot& Slot, Clock::duration Interval) {
  // At least 1 ms, since a timer with interval 0 would be due again at once and keep the loop from
  // sleeping.
  Slot.Interval = std::max<Clock::duration>(Interval, std::chrono::milliseconds(1));
  Slot.Due = Clock::now() + Slot.Interval;
  if (std::find(FTimers.begin(), FTimers.end(), &Slot) == FTimers.end()) FTimers.push_back(&Slot);
}

void Loop::Stop(TimerSlot& Slot) { std::erase(FTimers, &Slot); }

int Loop::Run() {
  ++FDepth;
  struct Leave {
    int& Depth;
    ~Leave() { --Depth; }
  } leave{FDepth};
  while (!FQuitAsked) Pass(true);
  // Only the outermost Run clears the request, so one Quit ends the nested loops and the outer
  // one.
  if (FDepth == 1) FQuitAsked = false;
  return FExitCode;
}

void Loop::Quit(int ExitCode) {
  if (FDepth == 0) return;
  FQuitAsked = true;
  FExitCode = ExitCode;
}

void Loop::PostQuit(int ExitCode) {
  // The flag's address serves as owner, so CancelQuit can drop this call without touching the
  // windows' calls.
  Post(&FQuitAsked, [this, ExitCode] { Quit(ExitCode); });
}

void Loop::CancelQuit() {
  DropPosted(&FQuitAsked);
  FQuitAsked = false;
}

void Loop::Pass(bool Block) {
  // The calls posted before this pass; those they post wait for the next.
  for (size_t queued = FPosted.size(); queued > 0 && !FPosted.empty(); --queued) {
    // Taken off the queue before it runs, so a nested Pass cannot run it twice.
    Posted posted = std::move(FPosted.front());
    FPosted.pop_front();
    posted.Call();
    if (FQuitAsked) return;
  }
  if (RunTimers() || !Block || !FPosted.empty()) return;
  const auto now = Clock::now();
  Clock::time_point wake = Clock::time_point::max();
  // A timer whose tick is still running cannot run in this nested pass; counting its due time
  // could keep the loop spinning.
  for (const TimerSlot* slot : FTimers)
    if (!Ticking(slot)) wake = std::min(wake, slot->Due);
  if (wake == Clock::time_point::max()) {
    // Nothing can come: an idle program sleeps until a signal ends it.
    for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
  }
  if (wake > now) std::this_thread::sleep_until(wake);
}

bool Loop::RunTimers() {
  const auto now = Clock::now();
  std::vector<TimerSlot*> due;
  for (TimerSlot* slot : FTimers)
    if (slot->Due <= now && !Ticking(slot)) due.push_back(slot);
  for (TimerSlot* slot : due) {
    // A tick may stop or destroy any timer, itself included.
    if (std::find(FTimers.begin(), FTimers.end(), slot) == FTimers.end() || Ticking(slot)) continue;
    // Keeps the beat when slightly late and skips missed ticks when far behind: with interval 10
    // and due 100, the next is 110 at time 105, but 135 at time 125.
    slot->Due += slot->Interval;
    if (slot->Due <= now) slot->Due = now + slot->Interval;
    FTicking.push_back(slot);
    struct Untick {
      std::vector<const TimerSlot*>& Ticking;
      const TimerSlot* Slot;
      ~Untick() { Ticking.erase(std::find(Ticking.begin(), Ticking.end(), Slot)); }
    } untick{FTicking, slot};
    const std::function<void()> tick = slot->Tick;  // the slot may go during the call
    tick();
    if (FQuitAsked) return true;
  }
  return false;
}

bool Loop::Ticking(const TimerSlot* Slot) const {
  return std::find(FTicking.begin(), FTicking.end(), Slot) != FTicking.end();
}

}  // namespace orvane::platform::headless
