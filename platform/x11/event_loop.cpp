/*
 * Each pass hands out what the server has sent, then the posted calls, then the due timers; a
 * blocking one then sleeps until the socket is readable or a timer is due. Run, RunUntil and
 * ProcessEvents all go through it, and a handler may start another loop inside, which FDepth
 * counts. Timers are kept as pointers to their owners' slots, so a slot must be stopped before it
 * is destroyed.
 */
#include "event_loop.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace orvane::platform::x11 {

namespace {

// A request to close the window counts as input, so a modal box holds it back too; other
// WM_PROTOCOLS messages pass.
bool IsInput(const XEvent& e, const Atoms& a) {
  switch (e.type) {
    case KeyPress:
    case KeyRelease:
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify: return true;
    case ClientMessage:
      return e.xclient.message_type == a.WmProtocols && e.xclient.format == 32 &&
             Atom(e.xclient.data.l[0]) == a.WmDeleteWindow;
    default: return false;
  }
}

// Waits for the connection to become readable, Timeout at most (forever when
// negative).
void WaitReadable(int fd, Clock::duration timeout) {
  pollfd readable{fd, POLLIN, 0};
  timespec limit{};
  timespec* limitPointer = nullptr;
  if (timeout >= Clock::duration::zero()) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(timeout).count();
    limit.tv_sec = time_t(ns / 1000000000);
    limit.tv_nsec = long(ns % 1000000000);
    limitPointer = &limit;
  }
  int ready;
  do ready = ppoll(&readable, 1, limitPointer, nullptr);
  while (ready < 0 && errno == EINTR);
}

}  // namespace

void EventLoop::Post(const void* Owner, std::function<void()> Call) { FPosted.push_back({Owner, std::move(Call)}); }

void EventLoop::DropPosted(const void* Owner) {
  std::erase_if(FPosted, [Owner](const Posted& p) { return p.Owner == Owner; });
}

void EventLoop::Start(TimerSlot& Slot, Clock::duration Interval) {
  // An interval of 0 would leave the timer always due, and the loop would never sleep.
  Slot.Interval = std::max<Clock::duration>(Interval, std::chrono::milliseconds(1));
  Slot.Due = Clock::now() + Slot.Interval;
  if (std::find(FTimers.begin(), FTimers.end(), &Slot) == FTimers.end()) FTimers.push_back(&Slot);
}

void EventLoop::Stop(TimerSlot& Slot) { std::erase(FTimers, &Slot); }

int EventLoop::Run() {
  ++FDepth;
  struct Leave {
    int& Depth;
    ~Leave() { --Depth; }
  } leave{FDepth};
  while (!FQuitAsked) Pass(true, {});
  // An inner loop leaves the flag set so that the ones around it end too; the outermost clears it,
  // or the next Run would return at once.
  if (FDepth == 1) FQuitAsked = false;
  return FExitCode;
}

void EventLoop::RunUntil(const std::function<bool()>& Done) {
  ++FDepth;
  struct Leave {
    int& Depth;
    ~Leave() { --Depth; }
  } leave{FDepth};
  while (!Stopping(Done)) Pass(true, Done);
  if (FDepth == 1) FQuitAsked = false;  // a box outside Run: the quit ends it alone
}

void EventLoop::ProcessEvents() { Pass(false, {}); }

void EventLoop::Quit(int ExitCode) {
  if (FDepth == 0) return;
  FQuitAsked = true;
  FExitCode = ExitCode;
}

void EventLoop::PostQuit(int ExitCode) {
  // The flag's address serves as the owner, so CancelQuit can drop these calls and no others.
  Post(&FQuitAsked, [this, ExitCode] { Quit(ExitCode); });
}

void EventLoop::CancelQuit() {
  DropPosted(&FQuitAsked);
  FQuitAsked = false;
}

void EventLoop::WaitForServer(Clock::time_point Deadline) {
  XFlush(FX.Dpy);
  const auto left = Deadline - Clock::now();
  if (left > Clock::duration::zero()) WaitReadable(FX.Fd, left);
}

void EventLoop::Pass(bool Block, const std::function<bool()>& Done) {
  Display* dpy = FX.Dpy;
  // What the server has sent by now; what comes while these are handled waits
  // for the next pass, after the timers.
  for (int waiting = XEventsQueued(dpy, QueuedAfterReading); waiting > 0; --waiting) {
    if (XEventsQueued(dpy, QueuedAlready) == 0) break;  // motion compressed away
    XEvent event;
    XNextEvent(dpy, &event);
    Dispatch(event);
    if (Stopping(Done)) return;
  }
  // The calls posted before this pass; those they post wait for the next.
  for (size_t queued = FPosted.size(); queued > 0 && !FPosted.empty(); --queued) {
    // Taken off the queue before the call, which may itself post, drop or run a nested pass.
    Posted posted = std::move(FPosted.front());
    FPosted.pop_front();
    posted.Call();
    if (Stopping(Done)) return;
  }
  if (RunTimers(Done) || !Block) return;

  XFlush(dpy);
  // Events Xlib has already read no longer make the socket readable, so sleeping now would leave
  // them waiting.
  if (XEventsQueued(dpy, QueuedAlready) > 0 || !FPosted.empty()) return;
  Clock::duration timeout = Clock::duration(-1);
  const auto now = Clock::now();
  for (const TimerSlot* slot : FTimers) {
    // A slot whose tick started this nested loop may be overdue but cannot run yet; counting it
    // would make the wait 0 and the loop spin.
    if (Ticking(slot)) continue;
    const auto left = std::max(slot->Due - now, Clock::duration::zero());
    if (timeout < Clock::duration::zero() || left < timeout) timeout = left;
  }
  WaitReadable(FX.Fd, timeout);
}

bool EventLoop::RunTimers(const std::function<bool()>& Done) {
  const auto now = Clock::now();
  std::vector<TimerSlot*> due;
  for (TimerSlot* slot : FTimers)
    if (slot->Due <= now && !Ticking(slot)) due.push_back(slot);
  for (TimerSlot* slot : due) {
    // A tick may stop or destroy any timer, itself included.
    if (std::find(FTimers.begin(), FTimers.end(), slot) == FTimers.end() || Ticking(slot)) continue;
    // Keep the period; a timer that fell a whole period behind starts anew.
    slot->Due += slot->Interval;
    // With a period of 10 and Due at 100, a tick at 103 sets 110; one at 125 finds 110 past and
    // sets 135.
    if (slot->Due <= now) slot->Due = now + slot->Interval;
    // Marked so that a loop run inside the tick does not tick it again; Untick lifts the mark even
    // if the tick throws.
    FTicking.push_back(slot);
    struct Untick {
      std::vector<const TimerSlot*>& Ticking;
      const TimerSlot* Slot;
      ~Untick() { Ticking.erase(std::find(Ticking.begin(), Ticking.end(), Slot)); }
    } untick{FTicking, slot};
    const std::function<void()> tick = slot->Tick;  // the slot may go during the call
    tick();
    if (Stopping(Done)) return true;
  }
  return false;
}

bool EventLoop::Ticking(const TimerSlot* Slot) const {
  return std::find(FTicking.begin(), FTicking.end(), Slot) != FTicking.end();
}

// Only the newest modal window gets input; the others still get paints and other events.
bool EventLoop::Blocked(const XEvent& Event) const {
  return !FModal.empty() && Event.xany.window != FModal.back() && IsInput(Event, FX.A);
}

void EventLoop::Dispatch(XEvent& Event) {
  if (Observe && Observe(Event)) return;
  if (Event.type == MotionNotify) {
    // Only the newest of the moves already here counts, as toolkits do.
    XEvent next;
    while (XEventsQueued(FX.Dpy, QueuedAfterReading) > 0) {
      // Peeked first, so that an event that ends the run of moves keeps its place; a changed
      // button or modifier state ends it too.
      XPeekEvent(FX.Dpy, &next);
      if (next.type != MotionNotify || next.xmotion.window != Event.xmotion.window ||
          next.xmotion.state != Event.xmotion.state)
        break;
      XNextEvent(FX.Dpy, &Event);
    }
  }
  if (Blocked(Event)) return;
  const auto target = FTargets.find(Event.xany.window);
  if (target != FTargets.end()) target->second->Handle(Event);
}

}  // namespace orvane::platform::x11
