#include <QTimer>

#include "../timer.h"
#include "form_window.h"

namespace orvane::platform {

struct TTimer::Clock {
  QTimer Timer;
};

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner), FClock(std::make_unique<Clock>()) {
  // Precise: a coarse 10 ms timer may come up to a millisecond early or late.
  FClock->Timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&FClock->Timer, &QTimer::timeout, [this] {
    try {
      if (FOnTimer) FOnTimer(this);
    } catch (...) {
      orvane::platform::DeferException(std::current_exception());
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
    FClock->Timer.start(int(FInterval));  // restarts the period
  else
    FClock->Timer.stop();
}

}  // namespace orvane::platform
