// A periodic timer that ticks on the GUI thread while it is enabled.
#pragma once

#include <memory>

#include "classes.h"
#include "export.h"

namespace orvane::platform {

class ORVANE_API TTimer : public TComponent {
public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;

  // It ticks while Enabled, with a non-zero Interval and an OnTimer handler.
  // A tick that comes due while the previous one is still running is dropped.
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  unsigned Interval() const { return FInterval; }  // milliseconds
  void SetInterval(unsigned Value);
  const TNotifyEvent& OnTimer() const { return FOnTimer; }
  void SetOnTimer(TNotifyEvent Value);

private:
  void Update();

  bool FEnabled = true;
  unsigned FInterval = 1000;
  TNotifyEvent FOnTimer;
  struct Clock;
  std::unique_ptr<Clock> FClock;
};

}  // namespace orvane::platform
