// The loop: one poll on the X connection with the nearest timer's deadline as
// its timeout, so nothing wakes the process while it is idle. Each pass
// handles the X events that are waiting, then the calls posted before the
// pass, then the timers that are due. Nested loops (a message box's) are the
// same passes run until the box is answered; while a modal window is open,
// input and close requests for any other window are dropped, and everything
// else (exposes, resizes, timers, posted calls) goes on.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <deque>
#include <functional>
#include <unordered_map>
#include <vector>

#include "connection.h"

namespace orvane::platform::x11 {

// A window of the backend's: what the loop hands its events to.
class EventTarget {
public:
  virtual void Handle(XEvent& Event) = 0;

protected:
  ~EventTarget() = default;
};

using Clock = std::chrono::steady_clock;

// A periodic timer's slot on the loop.
struct TimerSlot {
  std::function<void()> Tick;
  Clock::duration Interval{};
  Clock::time_point Due{};
};

class EventLoop {
public:
  explicit EventLoop(Connection& X) : FX(X) {}

  void Add(Window Id, EventTarget& Target) { FTargets[Id] = &Target; }
  void Remove(Window Id) { FTargets.erase(Id); }
  // The target of a window still handled; null once it is removed.
  EventTarget* Target(Window Id) const {
    const auto found = FTargets.find(Id);
    return found == FTargets.end() ? nullptr : found->second;
  }

  // Every event passes here first, before a modal window may drop it (the
  // keyboard's bookkeeping); true takes it.
  std::function<bool(XEvent&)> Observe;

  // Runs Call on a later pass unless Owner's calls are dropped first.
  void Post(const void* Owner, std::function<void()> Call);
  void DropPosted(const void* Owner);

  void Start(TimerSlot& Slot, Clock::duration Interval);
  void Stop(TimerSlot& Slot);

  // While a modal window is open (the innermost one counts), the others take
  // no input.
  void PushModal(Window Id) { FModal.push_back(Id); }
  void PopModal() { FModal.pop_back(); }

  int Run();
  // Passes until Done() or a Quit.
  void RunUntil(const std::function<bool()>& Done);
  void ProcessEvents();
  // Ends the loops that run; outside them it ends none to come.
  void Quit(int ExitCode);
  // Quit on a later pass, after what is waiting; it waits for a loop to run.
  void PostQuit(int ExitCode);
  // Drops the posted quits and the one asked for.
  void CancelQuit();
  bool QuitAsked() const { return FQuitAsked; }
  bool InLoop() const { return FDepth > 0; }

  // Blocks until the connection has something to read or Deadline passes
  // (for the short waits of a window's set-up); handles nothing.
  void WaitForServer(Clock::time_point Deadline);

private:
  // One pass; waits first when nothing is waiting and Block is set.
  void Pass(bool Block, const std::function<bool()>& Done);
  void Dispatch(XEvent& Event);
  bool Blocked(const XEvent& Event) const;
  bool RunTimers(const std::function<bool()>& Done);
  bool Ticking(const TimerSlot* Slot) const;
  bool Stopping(const std::function<bool()>& Done) const { return FQuitAsked || (Done && Done()); }

  struct Posted {
    const void* Owner;
    std::function<void()> Call;
  };

  Connection& FX;
  std::unordered_map<Window, EventTarget*> FTargets;
  std::deque<Posted> FPosted;
  std::vector<TimerSlot*> FTimers;
  // Inside their own ticks: ticks that come due meanwhile are dropped. A tick
  // may destroy its own timer, so these are only compared.
  std::vector<const TimerSlot*> FTicking;
  std::vector<Window> FModal;
  int FDepth = 0;
  bool FQuitAsked = false;
  int FExitCode = 0;
};

}  // namespace orvane::platform::x11
