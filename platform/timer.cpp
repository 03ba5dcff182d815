#include <orvane/platform/timer.h>

#include "backend.h"
#include "deferred_exception.h"

namespace orvane::platform {

struct TTimer::Clock {
  std::unique_ptr<LoopTimer> Timer;
};

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner), FClock(std::make_unique<Clock>()) {
  FClock->Timer = TheBackend().CreateTimer([this] {
    try {
      if (FOnTimer) FOnTimer(this);
    } catch (...) {
      DeferException(std::current_exception());
    }
  });
}

TTimer::~TTimer() = default;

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
