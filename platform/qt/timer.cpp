// Loop timers on QTimer.
#include <QTimer>

#include "qt_backend.h"

namespace orvane::platform {

namespace {

class QtLoopTimer final : public LoopTimer {
public:
  explicit QtLoopTimer(std::function<void()> Tick) {
    // Precise: a coarse 10 ms timer may come up to a millisecond early or late.
    FTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&FTimer, &QTimer::timeout, std::move(Tick));
  }
  void Start(unsigned IntervalMs) override { FTimer.start(int(IntervalMs)); }
  void Stop() override { FTimer.stop(); }

private:
  QTimer FTimer;
};

}  // namespace

std::unique_ptr<LoopTimer> QtBackend::CreateTimer(std::function<void()> Tick) {
  return std::make_unique<QtLoopTimer>(std::move(Tick));
}

}  // namespace orvane::platform
