// The loop through the Backend interface: Quit and its code, posted calls,
// timers and their rate, ticks that come due while their own tick runs, and
// no wake-up while idle.
#include <chrono>
#include <thread>

#include "conformance.h"
#include "support/sleeper_rate.h"

namespace conformance {
namespace {

using namespace std::chrono_literals;

// Runs the loop until Quit, with a timer that quits after Ms in case the
// test's own calls never do.
int RunAtMost(int Ms) {
  auto guard = B().CreateTimer([] { B().Quit(-1); });
  guard->Start(unsigned(Ms));
  return B().Run();
}

TEST(Loop, RunEndsWithQuitsCodeAndOnlyInsideIsInLoop) {
  EXPECT_FALSE(B().InLoop());
  bool inside = false;
  auto quit = B().CreateTimer([&] {
    inside = B().InLoop();
    B().Quit(7);
  });
  quit->Start(20);
  EXPECT_EQ(RunAtMost(2000), 7);
  EXPECT_TRUE(inside);
  EXPECT_FALSE(B().InLoop());

  // Quit outside a loop ends none to come; a posted quit waits for the next
  // loop and ends it; a cancelled one does not.
  B().Quit(3);
  B().PostQuit(5);
  EXPECT_EQ(RunAtMost(2000), 5);
  B().PostQuit(4);
  B().CancelQuit();
  quit->Stop();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(RunAtMost(100), -1);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 90ms);
}

TEST(Loop, PostedCallsRunInOrderOnALaterPassUnlessTheirWindowGoesFirst) {
  auto t = MakeWindow({.Gl = false});
  std::vector<int> ran;
  t->Window->Post([&] {
    ran.push_back(1);
    t->Window->Post([&] { ran.push_back(3); });  // a later pass, after 2
  });
  t->Window->Post([&] { ran.push_back(2); });
  EXPECT_TRUE(ran.empty()) << "Post runs nothing itself";
  B().ProcessEvents();
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  B().ProcessEvents();
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));

  bool lost = false;
  t->Window->Post([&] { lost = true; });
  t.reset();
  Pump(50);
  EXPECT_FALSE(lost) << "a destroyed window's posted call never runs";
}

// About 99.5 ticks a second on a quiet machine. A timer that waits its period
// after each tick, not from its start, falls to about 60 when each tick draws;
// on a machine loaded past its cores the bar falls with a sleeper's rate.
TEST(Loop, TimersTickEveryTenMillisecondsAtLeast92TimesASecondAlsoWhenEachTickDraws) {
  auto t = MakeWindow({{100, 100, 870, 500, ""}});
  for (const bool draw : {false, true}) {
    SCOPED_TRACE(draw ? "each tick draws and swaps" : "plain ticks");
    int ticks = 0;
    auto timer = B().CreateTimer([&] {
      ++ticks;
      if (draw) t->Frame(0x204060);
    });
    timer->Start(10);
    const SleeperRate machine;
    const auto start = std::chrono::steady_clock::now();
    RunAtMost(2000);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double rate = ticks / seconds;
    std::printf("10 ms timer%s: %.1f ticks/s (a sleeper beside it: %.1f)\n", draw ? " drawing 870x500 frames" : "",
                rate, machine.Rate());
    EXPECT_GE(rate, machine.Bar(92.0));
    EXPECT_LE(rate, 101.0) << "no burst to catch up";
  }
}

TEST(Loop, StopRestartAndATimerThatEndsItselfInItsTick) {
  int ticks = 0;
  std::unique_ptr<LoopTimer> once;
  once = B().CreateTimer([&] {
    ++ticks;
    once.reset();  // destroyed inside its own tick
  });
  once->Start(5);
  int other = 0;
  auto stopped = B().CreateTimer([&] { ++other; });
  stopped->Start(5);
  stopped->Stop();
  RunAtMost(100);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(other, 0) << "a stopped timer does not tick";

  // Start restarts the period.
  std::chrono::steady_clock::time_point fired{};
  auto restarted = B().CreateTimer([&] {
    fired = std::chrono::steady_clock::now();
    B().Quit(0);
  });
  restarted->Start(60);
  Pump(40);
  const auto restart = std::chrono::steady_clock::now();
  restarted->Start(60);
  RunAtMost(1000);
  EXPECT_GE(fired - restart, 55ms);
}

TEST(Loop, TicksThatComeDueWhileTheirOwnTickRunsAreDroppedAndOthersGoOn) {
  int outer = 0, inner = 0, nested = 0;
  std::unique_ptr<LoopTimer> slow;
  slow = B().CreateTimer([&] {
    ++outer;
    if (outer == 1) {
      ++nested;
      Pump(100);  // a nested loop inside the tick
    } else {
      B().Quit(0);
    }
  });
  auto fast = B().CreateTimer([&] { ++inner; });
  slow->Start(10);
  fast->Start(10);
  RunAtMost(2000);
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(outer, 2) << "no tick re-entered the running one, none piled up after it";
  EXPECT_GE(inner, 7) << "the other timer ticked inside the nested loop";
}

TEST(Loop, AnIdleLoopNeverWakesAndSpendsNoCpu) {
  auto t = MakeWindow();
  t->Frame(0x336699);
  Pump(300);  // the start's events out of the way
  // The main thread's wake-ups from 1 s into the loop to 6 s, sampled from
  // another thread; the loop ends on a timer at 6.5 s.
  long before = -1, after = -1;
  double cpuBefore = 0, cpuAfter = 0;
  std::thread sampler([&] {
    std::this_thread::sleep_for(1s);
    before = MainThreadWakeups();
    cpuBefore = ProcessCpuMs();
    std::this_thread::sleep_for(5s);
    after = MainThreadWakeups();
    cpuAfter = ProcessCpuMs();
  });
  auto stopped = B().CreateTimer([] {});
  stopped->Start(10);
  stopped->Stop();  // a stopped timer leaves nothing to wake for
  auto end = B().CreateTimer([] { B().Quit(0); });
  end->Start(6500);
  B().Run();
  sampler.join();
  ASSERT_GE(before, 0);
  std::printf("idle 5 s: %ld main-thread wake-ups, %.1f ms CPU\n", after - before, cpuAfter - cpuBefore);
  EXPECT_EQ(after - before, 0);
  EXPECT_LT(cpuAfter - cpuBefore, 10.0);
}

}  // namespace
}  // namespace conformance
