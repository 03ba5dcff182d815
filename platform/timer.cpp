/*
 * Calls a notification handler periodically from a backend loop timer. The setters store their
 * value, and Update then starts or stops the loop timer by all three together: enabled, interval
 * above zero, handler present. A process-wide list holds each timer from construction to
 * destruction.
 */
#include <orvane/platform/timer.h>

#include <algorithm>

#include "backend.h"
#include "deferred_exception.h"
#include "timer_registry.h"

namespace orvane::platform {

namespace {

std::vector<TTimer*>& Timers() {
  static std::vector<TTimer*> timers;
  return timers;
}

}  // namespace

const std::vector<TTimer*>& LiveTimers() { return Timers(); }

struct TTimer::Clock {
  std::unique_ptr<LoopTimer> Timer;
};

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner), FClock(std::make_unique<Clock>()) {
  FClock->Timer = TheBackend().CreateTimer([this] {
    try {
      if (FOnTimer) FOnTimer(this);
    } catch (...) {
      // The handler's exception stops here instead of unwinding into the backend code that made
      // the call.
      DeferException(std::current_exception());
    }
  });
  Timers().push_back(this);
}

TTimer::~TTimer() { std::erase(Timers(), this); }

void TTimer::SetEnabled(bool Value) {
  if (Value == FEnabled) return;  // enabling a running timer keeps its period
  FEnabled = Value;
  Update();
}

void TTimer::SetInterval(unsigned Value) {
  if (Value == FInterval) return;
  FInterval = Value;
  Update();
}

// With no test for an unchanged value, assigning a handler to a running timer restarts its period.
void TTimer::SetOnTimer(TNotifyEvent Value) {
  FOnTimer = std::move(Value);
  Update();
}

void TTimer::Update() {
  if (FEnabled && FInterval > 0 && FOnTimer)
    FClock->Timer->Start(FInterval);  // restarts the period
  else
    FClock->Timer->Stop();
}

}  // namespace orvane::platform
