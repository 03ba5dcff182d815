// What the machine gives a thread that sleeps 10 ms at a time, measured beside
// the code under test. A loop's 10 ms timer can tick no more often than such
// a sleeper wakes: on a quiet machine about 99 times a second, on one loaded
// past its cores fewer, for the loop and the sleeper alike. A bar on the
// timer's rate is set against the sleeper's, so that it fails the loop's own
// losses (a timer that waits its period after each tick, batching, drift)
// and not the machine's.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

class SleeperRate {
public:
  SleeperRate() : FStart(Clock::now()), FThread([this] { Sleep(); }) {}
  ~SleeperRate() {
    FStop = true;
    FThread.join();
  }
  SleeperRate(const SleeperRate&) = delete;
  SleeperRate& operator=(const SleeperRate&) = delete;

  // Counts again from now.
  void Restart() {
    FWakeUps = 0;
    FStart = Clock::now();
  }
  // Wake-ups a second since the start.
  double Rate() const {
    const double seconds = std::chrono::duration<double>(Clock::now() - FStart.load()).count();
    return seconds > 0 ? FWakeUps / seconds : 0;
  }
  // `quiet` (what a 10 ms timer must reach on a quiet machine) in the measure
  // this machine falls short of a sleeper's 99 wake-ups a second now.
  double Bar(double quiet) const { return quiet * std::min(1.0, Rate() / 99.0); }

private:
  using Clock = std::chrono::steady_clock;
  void Sleep() {
    while (!FStop) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      ++FWakeUps;
    }
  }
  std::atomic<Clock::time_point> FStart;
  std::atomic<int> FWakeUps{0};
  std::atomic<bool> FStop{false};
  std::thread FThread;
};
