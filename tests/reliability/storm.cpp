// A seeded storm of real input through the X server, with openbox, against
// the demo form: keys the program knows and keys it does not, drags with each
// button, flicks, wheel turns, resizes, maximise, restore and iconify by the
// window manager, about boxes opened and closed. It runs in-process so that
// the camera can be read exactly; everything else is as in the program: the
// events come from the X server through the backend that runs (ORVANE_PLATFORM
// chooses), and the loop is Application->Run. The window and the about box are
// watched from outside, as another X client sees them, so that the storm
// knows no backend.
//
// Checked throughout: no camera value or GL matrix is NaN or infinite, an
// expose is answered by a frame within 1 s, the loop never stalls for 5 s.
// Checked at the end: the run is three passes of the same seeded actions from
// the same switches and window size (the first takes a third of the time, the
// others the same number of actions), and the heap in use, measured at that
// size before and after the last pass, does not grow (resident size and its
// slope are reported; the GL driver's blocks are set apart, and the number
// of its large ones judged, see driver_blocks.h); and Esc ends the loop. (The first pass
// does grow: the GL driver compiles and caches code for each new combination
// of switches. The second one may still meet a few new ones, since input
// coalesces differently on a loaded machine; the third meets none.)
//
//   reliability_storm [--seconds N | --minutes N] [--seed N] [--only KIND]
//
// With LD_PRELOAD=liborvane_swap_log_preload.so the frames are counted at the
// buffer swap as well.
#include <malloc.h>
#include <unistd.h>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <thread>

#include <orvane/platform/timer.h>
#include "driver_blocks.h"
#include "platform/backend.h"
#include "support/finite.h"
#include "support/probe.h"
#include "support/swap_log.h"
#include "support/x_client.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

long ResidentKb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The frames counted at the swap, when swap_log_preload.c is preloaded.
const swap_log* gSwaps = nullptr;
uint64_t Swaps() { return gSwaps ? swap_log_count(gSwaps) : 0; }

void MapSwapLog() {
  if (!std::getenv("LD_PRELOAD") || !std::strstr(std::getenv("LD_PRELOAD"), "swap_log_preload")) return;
  char path[] = "/tmp/orvane-storm-swaps-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return;
  close(fd);
  gSwaps = swap_log_create(path);
  if (!gSwaps) return;
  // The preload opens the log at its first swap, which comes later.
  setenv("ORVANE_SWAP_LOG", path, 1);
  static std::string name = path;
  std::atexit([] { unlink(name.c_str()); });
}

// The about box on screen; 0 when none is.
unsigned long OpenBox() { return xclient::FindWindow("TOrvane"); }

// Answers a box as the window manager's close does: Esc's answer.
void CloseBox(unsigned long box) { xclient::RequestClose(box); }

struct Point {
  int X = 0, Y = 0;
};

// Keys the demo and the view act on, and keys they ignore. Escape is kept out:
// it ends the program. So are the window manager's own bindings (Alt+F4,
// Alt+Tab, Alt+space, Alt+Escape, Super, Ctrl+Alt+arrows).
const std::vector<std::string> kKnownKeys = {"0",     "1", "2", "3", "4", "5", "6",      "7", "equal",
                                             "minus", "a", "b", "m", "n", "t", "Return", "F1"};
const std::vector<std::string> kOtherKeys = {
    "8",   "9",    "c",    "q",      "z",           "space",    "Tab",   "BackSpace", "Left",      "Right",
    "Up",  "Down", "Home", "End",    "Insert",      "Delete",   "F2",    "F3",        "F5",        "F10",
    "F12", "KP_0", "KP_5", "KP_Add", "KP_Subtract", "KP_Enter", "comma", "slash",     "Caps_Lock", "Num_Lock"};

class Storm {
public:
  Storm(ProbeForm1& form, double seconds, unsigned seed)
      : F(form), FWindow(FormWindowOf(form.GetHandle())), FSeconds(seconds), FRandom(seed), FBoxRandom(seed) {}

  // Once the window is on screen.
  void Start() {
    FXid = xclient::WaitForWindow(F.Caption(), 5000);
    if (!FXid) Fail("no window titled '%s' on the display", F.Caption().c_str());
    FStart = Clock::now();
    FLastSample = FStart;
    FBaseWidth = FWindow->ClientWidth();
    FBaseHeight = FWindow->ClientHeight();
    FTimer = std::make_unique<TTimer>(nullptr);
    FTimer->SetInterval(4);
    FTimer->SetOnTimer([this](TObject*) { Tick(); });
    FWatchdog = std::thread([this] { Watch(); });
  }

  // After the loop has ended.
  int Finish() {
    FTimer.reset();  // timers go before the backend does
    FStopWatch = true;
    if (FWatchdog.joinable()) FWatchdog.join();
    const double run = Seconds(FStart);
    // Least squares, kB per second.
    auto slopeOver = [this](double from, double to) {
      double n = 0, st = 0, sr = 0, stt = 0, str = 0;
      for (auto [t, kb] : FRss)
        if (t >= from && t <= to) n += 1, st += t, sr += kb, stt += t * t, str += t * kb;
      return n > 2 ? (n * str - st * sr) / (n * stt - st * st) : 0.0;
    };
    const double first_passes = slopeOver(0, FReplayAt);
    const double slope = slopeOver(FReplayAt + 1, 1e9);
    const long first = FRss.empty() ? 0 : long(FRss.front().second), last = FRss.empty() ? 0 : long(FRss.back().second);
    std::printf(
        "storm: %.1f s, seed %u: %ld actions (%ld keys, %ld drags, %ld flicks, %ld wheel turns, %ld resizes, "
        "%ld maximise/restore, %ld iconify, %ld about boxes)\n",
        run, FSeed, FActions, FKeys, FDrags, FFlicks, FWheels, FResizes, FMaximize, FIconify, FAbout);
    std::printf("storm: frames %d, swaps %llu, expose checks %ld, slowest answer %.0f ms\n", F.Frames,
                (unsigned long long)Swaps(), FExposeChecks, FSlowestExpose * 1000);
    std::printf(
        "storm: presses kept back from the window manager (pointer not over the window) %ld, desktop "
        "switches undone %ld\n",
        FPressesKeptBack, FDesktopsUndone);
    std::printf(
        "storm: resident %ld kB at start, %ld kB at end; slope %.1f kB/min before the last pass, %.1f kB/min "
        "in it\n",
        first, last, first_passes * 60, slope * 60);
    std::printf(
        "storm: resident at the start's switches and size: %ld kB before the last pass, %ld kB after it (%+ld kB)\n",
        FReplayRss, FEndRss, FEndRss - FReplayRss);
    const long growth = (FEndHeap - FEndDriver.AllKb) - (FReplayHeap - FReplayDriver.AllKb);
    std::printf(
        "storm: heap in use there: %ld kB before the last pass, %ld kB after it (%+ld kB); the GL driver's "
        "blocks in it: %ld of %ld kB, %ld of %ld kB (%+ld kB), of which large %d of %ld kB, %d of %ld kB; the "
        "rest %+ld kB\n",
        FReplayHeap, FEndHeap, FEndHeap - FReplayHeap, FReplayDriver.AllCount, FReplayDriver.AllKb, FEndDriver.AllCount,
        FEndDriver.AllKb, FEndDriver.AllKb - FReplayDriver.AllKb, FReplayDriver.Count, FReplayDriver.Kb,
        FEndDriver.Count, FEndDriver.Kb, growth);
    if (!FEndDriver.Complete)
      std::printf("storm: the GL driver held more blocks than its table takes: the rest counts some of them\n");
    std::printf("storm: camera at the end: R=%g Phi=%g Theta=%g X=%g Y=%g\n", F.FR, F.FPhi, F.FTheta, F.FX, F.FY);
    if (FEscAt.time_since_epoch().count() == 0) Fail("the storm did not reach its end");
      // The last pass meets nothing new, so it needs no more memory. Judged on the
      // heap in use: the resident size also moves with the driver's compiled
      // code, which it evicts and compiles again once a long run has met more
      // combinations than it keeps, and with the window's buffers; it is reported.
      // The driver's blocks are left out of the heap: which earlier window sizes
      // it still holds buffers for, and which compiled variants it still keeps,
      // differs from pass to pass. The number of its large ones is judged
      // instead, with room for a buffer or two more.
#if defined(__SANITIZE_ADDRESS__)
    std::printf("storm: memory not judged: AddressSanitizer holds freed memory back in its quarantine\n");
#else
    if (growth > 2048) Fail("the heap in use outside the GL driver's blocks grew by %ld kB over the last pass", growth);
    if (FEndDriver.Count > FReplayDriver.Count + kDriverBlocksSlack)
      Fail("the GL driver holds %d large blocks after the last pass, %d before it", FEndDriver.Count,
           FReplayDriver.Count);
#endif
    return FFailures;
  }

  template <class... A>
  void Fail(const char* format, A... args) {
    ++FFailures;
    std::fprintf(stderr, "storm: FAIL at %.2f s: ", Seconds(FStart));
    std::fprintf(stderr, format, args...);
    std::fputc('\n', stderr);
  }

private:
  using Step = std::function<void()>;

  int Rand(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(FRandom); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(FRandom); }

  Point InWindow(int margin = 0) {
    const int w = std::max(1, F.ClientWidth()), h = std::max(1, F.ClientHeight());
    int x = 0, y = 0;
    xclient::Origin(FXid, x, y);
    return {x + Rand(-margin, w - 1 + margin), y + Rand(-margin, h - 1 + margin)};
  }

  // The pointer is the storm's alone: it is where the storm last put it.
  void MoveTo(Point to) {
    FPointer = to;
    xclient::MoveTo(to.X, to.Y);
  }

  bool Active() const { return xclient::FocusedClient() == FXid; }
  bool Minimized() const { return FWindow->State() == WindowState::Minimized; }

  void Tick() {
    FHeartbeat = Clock::now().time_since_epoch().count();
    Check();
    if (FEscAt.time_since_epoch().count()) return;  // waiting for the loop to end
    if (Clock::now() < FWaitUntil) return;
    if (!FSteps.empty()) {
      Step step = std::move(FSteps.front());
      FSteps.erase(FSteps.begin());
      step();
      return;
    }
    if (PassDone()) {
      if (FPass == kPasses) {
        End();
        return;
      }
      if (const unsigned long box = OpenBox()) {
        CloseBox(box);
        Wait(50);
        return;
      }
      Replay();
      return;
    }
    Plan();
  }

  // The first pass takes its share of the time; each later one the same
  // actions, however long they take on a loaded machine (within reason).
  bool PassDone() const {
    if (FPass == 1) return Seconds(FStart) >= FSeconds / kPasses;
    return FDrawn - FPassStartDrawn >= FDrawnPerPass || Seconds(FPassStart) >= 3 * FSeconds / kPasses;
  }

  void Check() {
    const double t = Seconds(FStart);
    if (std::chrono::duration<double>(Clock::now() - FLastSample).count() >= 1) {
      FLastSample = Clock::now();
      FRss.emplace_back(t, double(ResidentKb()));
      if (FRss.size() % 10 == 0)
        std::printf("storm: %4.0f s: resident %.0f kB, frames %d\n", t, FRss.back().second, F.Frames);
    }
    for (float v : {F.FPhi, F.FTheta, F.FR, F.FX, F.FY, F.FDragPhi, F.FDragTheta, F.FDragX, F.FDragY, F.FMouseSpeedX,
                    F.FMouseSpeedY})
      if (!std::isfinite(v) && FCameraFailures++ < 3) Fail("a camera value is %g", double(v));
    if (!(F.FR > 0) && FCameraFailures++ < 3) Fail("the camera distance is %g", double(F.FR));
    if ((!AllFinite(GetMatrix(GL_MODELVIEW_MATRIX)) || !AllFinite(GetMatrix(GL_PROJECTION_MATRIX))) &&
        FCameraFailures++ < 3)
      Fail("a GL matrix holds NaN or infinity");
    if (FExposePending) {
      const double waited = Seconds(FExposeAt);
      if (F.Frames > FExposeFrames && (!gSwaps || Swaps() > FExposeSwaps)) {
        FExposePending = false;
        FSlowestExpose = std::max(FSlowestExpose, waited);
      } else if (waited > 1.0) {
        FExposePending = false;
        if (FWindow->Exposed()) Fail("no frame within 1 s of an expose");
      }
    }
  }

  void Wait(int ms) { FWaitUntil = Clock::now() + std::chrono::milliseconds(ms); }
  void Then(Step s) { FSteps.push_back(std::move(s)); }
  void ThenWait(int ms) {
    Then([this, ms] { Wait(ms); });
  }

  void Plan() {
    ++FActions;
    BackToWindowsDesktop();
    // A box left open too long is closed: the storm goes on around it.
    if (const unsigned long box = OpenBox()) {
      if (Seconds(FBoxSince) > 0.4) {
        // Its own draw: the storm's sequence must not depend on how long a box took.
        if (xclient::FocusedClient() == box)
          xclient::Tap(FBoxRandom() % 2 ? "Escape" : "Return");
        else
          CloseBox(box);
        ThenWait(50);
        return;
      }
    } else if (!Active() && FWindow->Visible() && !Minimized()) {
      xclient::WmActivate(FXid);
    }
    ++FDrawn;
    int pick = Rand(0, 99);
    // --only KIND narrows the storm to one kind of action, to find what a
    // failure comes from.
    static const std::vector<std::pair<std::string, int>> kinds = {{"key", 0},      {"drag", 30},   {"flick", 48},
                                                                   {"wheel", 56},   {"resize", 68}, {"maximise", 76},
                                                                   {"iconify", 82}, {"about", 84},  {"expose", 88}};
    for (auto& [name, first] : kinds)
      if (name == FOnly) pick = first;
    for (auto& [name, first] : kinds)
      if (pick >= first) FKind = name;
    if (pick < 30) {
      Key();
    } else if (pick < 48) {
      Drag(false);
    } else if (pick < 56) {
      Drag(true);
    } else if (pick < 68) {
      Wheel();
    } else if (pick < 76) {
      ++FResizes;
      const bool tiny = Chance(0.2);
      xclient::Resize(FXid, tiny ? Rand(1, 8) : Rand(50, 1500), tiny ? Rand(1, 8) : Rand(50, 900));
      Wait(Rand(10, 150));
    } else if (pick < 82) {
      ++FMaximize;
      xclient::WmMaximize(FXid, FWindow->State() != WindowState::Maximized);
      Wait(Rand(20, 200));
    } else if (pick < 84) {
      ++FIconify;
      xclient::WmIconify(FXid);
      ThenWait(Rand(50, 300));
      Then([this] {
        xclient::WmActivate(FXid);
        Wait(100);
      });
    } else if (pick < 88) {
      ++FAbout;
      if (!OpenBox()) FBoxSince = Clock::now();
      xclient::Tap("F1");
      Wait(Rand(50, 300));
    } else {
      Expose();
    }
  }

  void Key() {
    ++FKeys;
    const bool known = Chance(0.6);
    std::string key =
        known ? kKnownKeys[Rand(0, int(kKnownKeys.size()) - 1)] : kOtherKeys[Rand(0, int(kOtherKeys.size()) - 1)];
    if (key == "F1") {
      ++FAbout;
      if (!OpenBox()) FBoxSince = Clock::now();
    }
    std::vector<std::string> held;
    const int m = Rand(0, 9);
    if (m == 0) held = {"Shift_L"};
    if (m == 1) held = {"Control_L"};
    if (m == 2) held = {"Shift_R", "Control_R"};
    if (m == 3 && key.size() == 1) held = {"Alt_L"};
    // Held for a while, the server repeats it: only keys whose repeats leave
    // the GL switches the same whatever their number (the ambient steps,
    // keys the program ignores), so that the replay meets the same ones.
    static const std::set<std::string> kHoldable = {"equal", "minus", "Return"};
    if (Chance(0.1) && (!known || kHoldable.count(key))) {
      for (auto& h : held) xclient::Key(h, true);
      xclient::Key(key, true);
      ThenWait(Rand(400, 1200));
      Then([this, key, held] {
        xclient::Key(key, false);
        for (auto& h : held) xclient::Key(h, false);
      });
    } else {
      xclient::Tap(key, held);
      Wait(Rand(0, 30));
    }
  }

  void Drag(bool flick) {
    flick ? ++FFlicks : ++FDrags;
    static const int kButtons[] = {1, 1, 1, 3, 3, 2, 8, 9};
    const int button = flick ? 1 : kButtons[Rand(0, 7)];
    MoveTo(InWindow());
    Then([this, button] { Press(button); });
    const int moves = Rand(1, 12);
    for (int i = 0; i < moves; ++i) {
      // Some steps leave the window: negative and far positions on the way.
      const Point to = InWindow(Chance(0.2) ? 400 : 0);
      Then([this, to] { MoveTo(to); });
    }
    if (flick) {
      Then([this] { MoveTo({FPointer.X + Rand(-60, 60), FPointer.Y + Rand(-60, 60)}); });
    }
    if (Chance(0.1)) Then([this, button] { Press(button == 1 ? 3 : 1); });  // the other button too
    Then([this, button] { Release(button); });
    if (Chance(0.1)) Then([this, button] { Release(button == 1 ? 3 : 1); });
  }

  void Wheel() {
    ++FWheels;
    MoveTo(InWindow());
    const int button = Rand(0, 9) < 8 ? Rand(4, 5) : Rand(6, 7);
    const int clicks = Rand(1, 10);
    for (int i = 0; i < clicks; ++i) {
      if (!Press(button)) break;
      xclient::Button(button, false);
    }
  }

  // A press reaches the window (or the about box) only where the pointer is
  // over it, or while it holds the pointer from an earlier press; anywhere
  // else the window manager would take it: a wheel turn on the desktop switches
  // desktops, a click there opens a menu that takes the keyboard. (The
  // window is not always where the storm last saw it: the window manager
  // moves, sizes, iconifies it in its own time.) Such a press is kept back.
  bool Press(int button) {
    const auto over = [this] {
      if (xclient::PointerOver(FXid)) return true;
      const unsigned long box = OpenBox();
      return box && xclient::PointerOver(box);
    };
    if (!FHeld.empty() || over()) {
      xclient::Button(button, true);
      if (button != 4 && button != 5 && button != 6 && button != 7) FHeld.insert(button);
      return true;
    }
    if (FPressesKeptBack++ < 3) {
      const xclient::Rect at = xclient::ClientRect(FXid);
      std::printf("storm: %.2f s: a press at (%d, %d) kept back: the window is at %d,%d %dx%d on the server\n",
                  Seconds(FStart), FPointer.X, FPointer.Y, at.X, at.Y, at.Width, at.Height);
    }
    return false;
  }

  void Release(int button) {
    xclient::Button(button, false);
    FHeld.erase(button);
  }

  // Should the window manager show another desktop than the window's after
  // all (a binding the storm did not foresee), it is told to go back: the
  // storm is about the window, and a pager would do the same.
  void BackToWindowsDesktop() {
    const long shown = xclient::CurrentDesktop(), own = xclient::DesktopOf(FXid);
    if (shown < 0 || own < 0 || shown == own) return;
    if (FDesktopsUndone++ < 5)
      std::printf(
          "storm: %.2f s: the window manager shows desktop %ld, the window is on %ld (the last action a %s at "
          "(%d, %d)): back to it\n",
          Seconds(FStart), shown, own, FKind.c_str(), FPointer.X, FPointer.Y);
    xclient::WmGoToDesktop(own);
  }

  void Expose() {
    if (FExposePending || !FWindow->Exposed()) return;
    ++FExposeChecks;
    FExposePending = true;
    FExposeAt = Clock::now();
    FExposeFrames = F.Frames;
    FExposeSwaps = Swaps();
    xclient::ExposeWindow(FXid);
  }

  // Each later pass replays the first from the same switches: the GL driver
  // compiles and caches code for each combination of switches and each
  // window size it meets, so memory grows while new ones come. By the last
  // pass they are the same ones; growth there is a leak.
  void Replay() {
    if (FPass == 1) FDrawnPerPass = FDrawn;
    ++FPass;
    ResetScene();
    ThenWait(700);
    Then([this] {
      const long rss = SettledRss();
      if (FPass == kPasses) {
        FReplayRss = rss;
        FReplayHeap = HeapInUseKb();
        FReplayDriver = driver_blocks::Blocks();
        FReplayAt = Seconds(FStart);
      }
      FRandom.seed(FSeed);
      FBoxRandom.seed(FSeed);
      FPassStart = Clock::now();
      FPassStartDrawn = FDrawn;
      std::printf(
          "storm: %4.0f s: pass %d replays the first from the start's switches, resident %ld kB, heap in use "
          "%ld kB (the GL driver's blocks %ld kB, large ones %ld kB)\n",
          Seconds(FStart), FPass, rss, HeapInUseKb(), driver_blocks::Blocks().AllKb, driver_blocks::Blocks().Kb);
    });
  }

  // The switches and the window size of the start, nothing held.
  void ResetScene() {
    for (int b : {1, 2, 3, 8, 9}) Release(b);
    for (GLenum c : {GL_LIGHT0, GL_LIGHT5, GL_LIGHT6, GL_LIGHT7, GL_POINT_SMOOTH, GL_LINE_SMOOTH, GL_POLYGON_SMOOTH})
      glDisable(c);
    F.SetNieruchomyPokoj(false);
    F.SetTeksturowanie(true);
    F.SetMgla(false);
    F.SetNatezenieSwiatlaOtoczenia(0);  // lights 1 to 4 and blending on again
    FWindow->Show(SW_SHOWNORMAL);
    xclient::Resize(FXid, FBaseWidth, FBaseHeight);
  }

  // Resident size with the heap's free memory handed back, so that it counts
  // what is in use rather than what the allocator keeps.
  static long SettledRss() {
    malloc_trim(0);
    return ResidentKb();
  }

  // Bytes the program holds from malloc, in kB: what a leak adds to. (The
  // driver's compiled code lives in mappings of its own and is not counted.)
  static long HeapInUseKb() {
    const struct mallinfo2 m = mallinfo2();
    return long((m.uordblks + m.hblkhd) / 1024);
  }

  // Close what is open, bring the window back, press Esc.
  void End() {
    if (FEndRss < 0) {
      if (const unsigned long box = OpenBox()) {
        CloseBox(box);
        Wait(50);
        return;
      }
      FEndRss = 0;
      ResetScene();
      ThenWait(700);
      Then([this] {
        FEndRss = SettledRss();
        FEndHeap = HeapInUseKb();
        FEndDriver = driver_blocks::Blocks();
      });
      return;
    }
    for (int b : {1, 2, 3, 8, 9}) Release(b);
    if (const unsigned long box = OpenBox()) {
      CloseBox(box);
      Wait(100);
      return;
    }
    BackToWindowsDesktop();
    if (Minimized() || !Active()) {
      FWindow->Show(SW_SHOWNORMAL);
      xclient::WmActivate(FXid);
      if (FEndTries % 20 == 19) xclient::Focus(FXid);
      if (++FEndTries < 200) {
        Wait(25);
        return;
      }
      const unsigned long focus = xclient::FocusedClient();
      Fail("the window did not come back for the final Esc (state %d, visible %d, focus on '%s')",
           int(FWindow->State()), int(FWindow->Visible()), focus ? xclient::Title(focus).c_str() : "no window");
      std::fprintf(stderr, "storm: the server has: %s\n", xclient::Describe(FXid).c_str());
      xclient::Focus(FXid);
    }
    FEscAt = Clock::now();
    FEscAtRep = FEscAt.time_since_epoch().count();
    xclient::Tap("Escape");
  }

  // A stalled loop (a hang, a box that never returns) ends the run with a report.
  void Watch() {
    using namespace std::chrono_literals;
    while (!FStopWatch) {
      std::this_thread::sleep_for(100ms);
      const auto beat = Clock::time_point(Clock::duration(FHeartbeat.load()));
      const Clock::rep esc = FEscAtRep.load();
      if (esc && Clock::now() - Clock::time_point(Clock::duration(esc)) > 5s) {
        std::fprintf(stderr, "storm: FAIL: Esc did not end the loop within 5 s\n");
        std::fflush(stderr);
        std::_Exit(1);
      }
      if (Clock::now() - beat > 5s) {
        std::fprintf(stderr, "storm: FAIL: the loop has not answered for 5 s (%s)\n",
                     FEscAt.time_since_epoch().count() ? "after Esc" : "during the storm");
        std::fflush(stderr);
        std::_Exit(1);
      }
    }
  }

  ProbeForm1& F;
  FormWindow* FWindow;
  unsigned long FXid = 0;  // the X window behind it
  Point FPointer;
  std::set<int> FHeld;  // buttons the storm holds down
  double FSeconds;
  unsigned FSeed = 0;
  std::mt19937 FRandom, FBoxRandom;
  std::unique_ptr<TTimer> FTimer;
  Clock::time_point FStart, FLastSample, FWaitUntil, FBoxSince, FExposeAt, FEscAt;
  std::vector<Step> FSteps;
  std::vector<std::pair<double, double>> FRss;
  std::thread FWatchdog;
  std::atomic<bool> FStopWatch{false};
  std::atomic<Clock::rep> FEscAtRep{0};
  std::atomic<Clock::rep> FHeartbeat{Clock::now().time_since_epoch().count()};
  static constexpr int kPasses = 3;
  int FPass = 1;
  long FDrawn = 0, FDrawnPerPass = 0, FPassStartDrawn = 0;  // actions drawn from the seeded sequence
  Clock::time_point FPassStart;
  bool FExposePending = false;
  int FBaseWidth = 0, FBaseHeight = 0;
  long FReplayRss = 0, FEndRss = -1, FReplayHeap = 0, FEndHeap = 0;
  driver_blocks::Live FReplayDriver, FEndDriver;
  static constexpr int kDriverBlocksSlack = 2;
  double FReplayAt = 0;
  int FExposeFrames = 0;
  uint64_t FExposeSwaps = 0;
  double FSlowestExpose = 0;
  long FExposeChecks = 0, FActions = 0, FKeys = 0, FDrags = 0, FFlicks = 0, FWheels = 0, FResizes = 0, FMaximize = 0,
       FIconify = 0, FAbout = 0;
  int FFailures = 0, FCameraFailures = 0, FEndTries = 0;
  long FPressesKeptBack = 0, FDesktopsUndone = 0;
  std::string FKind;  // of the action drawn last

public:
  void SetSeed(unsigned seed) { FSeed = seed; }
  std::string FOnly;
};

}  // namespace

int main(int argc, char** argv) {
  double seconds = 30;
  unsigned seed = 20261222;
  std::string only;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--seconds")
      seconds = std::atof(argv[i + 1]);
    else if (option == "--minutes")
      seconds = 60 * std::atof(argv[i + 1]);
    else if (option == "--seed")
      seed = unsigned(std::strtoul(argv[i + 1], nullptr, 10));
    else if (option == "--only")
      only = argv[i + 1];
    else {
      std::fprintf(stderr, "usage: %s [--seconds N | --minutes N] [--seed N] [--only KIND]\n", argv[0]);
      return 2;
    }
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // progress lines reach a log as they come
  MapSwapLog();
  xclient::SetRepeat(300, 30);
  Application->Initialize();
  ProbeForm1* form = MakeForm<ProbeForm1>();
  Storm storm(*form, seconds, seed);
  storm.SetSeed(seed);
  storm.FOnly = only;
  auto starter = std::make_unique<TTimer>(nullptr);
  starter->SetInterval(500);
  starter->SetOnTimer([&](TObject*) {
    starter->SetEnabled(false);
    storm.Start();
  });
  Application->Run();  // shows the form; Esc at the end of the storm ends it
  starter.reset();
  const int failures = storm.Finish();
  delete Application;
  Application = nullptr;
  std::printf("storm: %s\n", failures ? "FAILED" : "passed");
  return failures ? 1 : 0;
}
