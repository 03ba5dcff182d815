/*
 * Supplies the test program's main and the helpers its tests share for driving a backend and
 * measuring what it does. main prepares the swap log and records its thread id before initialising
 * the backend, since the counters read both. MakeWindow connects a window to its Recorder, which
 * stores each delivered message with the modifier and window state of that moment. Tests then call
 * Pump to let events arrive and inspect the recorded messages.
 */
#include "conformance.h"

#include <GL/gl.h>
#include <X11/Xlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <thread>

#include "support/swap_log.h"
#include "support/x_client.h"

namespace {

pid_t gMainThread = 0;
// Swaps() dereferences this unchecked, so main stops before the tests when the log could not be
// created.
const swap_log* gSwapLog = nullptr;

// The swaps are counted by the swap log preload (LD_PRELOAD, set by the
// test's command), whoever makes them: the backend or a toolkit's GL
// integration. The log is made here, before any swap, where the preload
// will find it.
bool OpenSwapLog() {
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  // The process id keeps the logs of concurrent runs apart; an unset or empty XDG_RUNTIME_DIR
  // falls back to /tmp.
  const std::string path = std::string(dir && *dir ? dir : "/tmp") + "/conformance-swaps." + std::to_string(getpid());
  setenv("ORVANE_SWAP_LOG", path.c_str(), 1);
  gSwapLog = swap_log_create(path.c_str());
  const char* preload = std::getenv("LD_PRELOAD");
  return gSwapLog && preload && std::string(preload).find("swap") != std::string::npos;
}

}  // namespace

namespace conformance {

void Recorder::Deliver(UINT Msg, WPARAM WParam, LPARAM LParam) {
  const HeldModifiers& held = HeldKeys();
  Message m{Msg, WParam, LParam, held.Shift, held.ControlDown(), held.AltDown()};
  // MakeWindow sets Window only after CreateWindow returns, so a message delivered during creation
  // keeps size 0 x 0 and the Normal state.
  if (Window) {
    m.Width = Window->ClientWidth();
    m.Height = Window->ClientHeight();
    m.State = Window->State();
  }
  Messages.push_back(m);
  if (OnMessage) OnMessage(Messages.back());
}

int Recorder::Count(UINT Msg) const {
  return int(std::count_if(Messages.begin(), Messages.end(), [Msg](const Message& m) { return m.Msg == Msg; }));
}

std::vector<Message> Recorder::Only(std::initializer_list<UINT> Msgs) const {
  std::vector<Message> picked;
  for (const Message& m : Messages)
    if (std::find(Msgs.begin(), Msgs.end(), m.Msg) != Msgs.end()) picked.push_back(m);
  return picked;
}

// The pointer goes into Messages, so it is good only until that vector is next changed.
const Message* Recorder::Last(UINT Msg) const {
  for (auto m = Messages.rbegin(); m != Messages.rend(); ++m)
    if (m->Msg == Msg) return &*m;
  return nullptr;
}

bool HasXWindows() { return std::string_view(B().Name()) != "headless"; }

bool Pump(int Ms, const std::function<bool()>& Done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
  // Events are processed and Done is tested before the deadline, so even Ms = 0 makes one full
  // pass. Without Done the result is false once the time is up.
  for (;;) {
    B().ProcessEvents();
    if (Done && Done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TestWindow::~TestWindow() {
  // The context is made non-current before it is destroyed, and destroyed before its window.
  if (Context && B().CurrentContext() == Context.get()) B().MakeCurrent(nullptr, nullptr);
  Context.reset();
  Window.reset();
  Pump(20);
}

void TestWindow::Frame(unsigned Rgb) {
  glClearColor(float((Rgb >> 16) & 0xFF) / 255, float((Rgb >> 8) & 0xFF) / 255, float(Rgb & 0xFF) / 255, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glFlush();
  B().SwapBuffers(*Window);
}

std::unique_ptr<TestWindow> MakeWindow(const Options& O) {
  static int serial = 0;
  auto t = std::make_unique<TestWindow>();
  // The process id and serial make default titles distinct, because the X window is looked up by
  // title.
  t->Title = O.At.Title.empty() ? "conformance window " + std::to_string(getpid()) + "." + std::to_string(++serial)
                                : O.At.Title;
  WindowPlacement at = O.At;
  at.Title = t->Title;
  t->Events.At = at;
  t->Window = B().CreateWindow(t->Events, at);
  t->Events.Window = t->Window.get();
  if (O.Gl) {
    EXPECT_TRUE(B().SetPixelFormat(*t->Window, PixelFormat{}));
    t->Context = B().CreateContext(*t->Window);
    EXPECT_TRUE(t->Context);
    EXPECT_TRUE(B().MakeCurrent(t->Window.get(), t->Context.get()));
  }
  if (O.Show) {
    t->Window->Show(SW_SHOWNORMAL);
    EXPECT_TRUE(Pump(5000, [&] { return t->Window->Exposed() && t->Events.Count(WM_PAINT) > 0; }))
        << "no paint after the show";
    // Without X windows Xid stays 0.
    if (!HasXWindows()) return t;
    t->Xid = xclient::WaitForWindow(t->Title, 3000);
    EXPECT_NE(t->Xid, 0u) << "no X window titled " << t->Title;
  }
  return t;
}

long Swaps() { return long(__atomic_load_n(&gSwapLog->count, __ATOMIC_ACQUIRE)); }

long MainThreadWakeups() {
  std::ifstream status("/proc/self/task/" + std::to_string(gMainThread) + "/status");
  // Matching at position 0 skips the "nonvoluntary_ctxt_switches:" line, which contains the same
  // text further in.
  for (std::string line; std::getline(status, line);)
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(line.find(':') + 1));
  return -1;
}

double ProcessCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // User plus system time: 1 s and 250000 us in total give 1000 + 250 = 1250 ms.
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

}  // namespace conformance

// The backend is initialised once, as a program does, and shut down after
// the last test.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  gMainThread = gettid();
  if (!OpenSwapLog()) {
    std::fprintf(stderr, "%s: run with LD_PRELOAD=<the swap log preload>, which counts the swaps\n", argv[0]);
    return 2;
  }
  // Xlib requires this before its other calls, hence before the backend is initialised.
  XInitThreads();  // the tests' helper threads talk to the X server too
  conformance::B().Initialize();
  const int result = RUN_ALL_TESTS();
  conformance::B().Shutdown();
  return result;
}
