// The demo under Xft.dpi 96, 144 and 192 (xrdb -merge before each start) and
// QT_SCALE_FACTOR 1 and 2, on each backend, read by this test as another X
// client under openbox: the window is the resource's bounds (193, 169,
// 870 x 500 at 96 dots per inch) scaled by Xft.dpi / 96 and kept inside the
// 1920 x 1080 screen, the same from each backend; the message box's text
// follows Xft.dpi on both.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "support/command_output.h"
#include "support/x_client.h"

namespace {

using namespace std::chrono_literals;

std::string Text(const xclient::Rect& r) {
  return std::to_string(r.Width) + "x" + std::to_string(r.Height) + " at (" + std::to_string(r.X) + "," +
         std::to_string(r.Y) + ")";
}

int MulDiv(int value, int dpi) { return int(std::lround(value * dpi / 96.0)); }

// The outer frame the rule gives at dpi on the 1920 x 1080 screen (openbox
// without a panel: the work area is the whole screen).
xclient::Rect Expected(int dpi) {
  const int width = std::min(MulDiv(870, dpi), 1920), height = std::min(MulDiv(500, dpi), 1080);
  return {std::clamp(MulDiv(193, dpi), 0, 1920 - width), std::clamp(MulDiv(169, dpi), 0, 1080 - height), width, height};
}

// Qt keeps a scaled window's size a multiple of its factor (its resize step
// for the window manager): up to factor - 1 device pixels less than asked.
int SizeSlack(int scaleFactor, const std::string& backend) { return backend == "qt" ? scaleFactor - 1 : 0; }

bool Matches(const xclient::Rect& seen, const xclient::Rect& want, int slack) {
  const auto within = [slack](int got, int asked) { return got <= asked && got >= asked - slack; };
  return seen.X == want.X && seen.Y == want.Y && within(seen.Width, want.Width) && within(seen.Height, want.Height);
}

struct Seen {
  xclient::Rect Frame;
  int BoxWidth = 0, BoxHeight = 0;
};

// One run of the demo: its settled frame, and the size of its F1 box.
Seen RunDemo(int dpi, int scaleFactor, const std::string& backend) {
  Seen seen;
  const std::string merge = "echo 'Xft.dpi: " + std::to_string(dpi) + "' | xrdb -merge";
  EXPECT_EQ(std::system(merge.c_str()), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("ORVANE_PLATFORM", backend.c_str(), 1);
    setenv("QT_SCALE_FACTOR", std::to_string(scaleFactor).c_str(), 1);
    execl(ORVANE_DEMO, ORVANE_DEMO, nullptr);
    _exit(127);
  }
  const unsigned long window = std::strtoul(
      CommandOutput(ORVANE_WAIT_WINDOW " 10 --onlyvisible --pid " + std::to_string(pid) + " --name 'Orvane, OpenGL'")
          .c_str(),
      nullptr, 10);
  EXPECT_NE(window, 0u) << "no window";
  if (window) {
    // The frame fitted once the window manager has told it.
    for (int i = 0; i < 500; ++i) {
      seen.Frame = xclient::FrameRect(window);
      if (Matches(seen.Frame, Expected(dpi), SizeSlack(scaleFactor, backend))) break;
      std::this_thread::sleep_for(10ms);
    }
    xclient::Focus(window);
    xclient::Sync();
    xclient::Tap("F1");
    if (const unsigned long box = xclient::WaitForWindow("TOrvane", 5000)) {
      std::this_thread::sleep_for(200ms);  // its final size
      xclient::Size(box, seen.BoxWidth, seen.BoxHeight);
    }
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  return seen;
}

TEST(Scale, TheWindowFollowsXftDpiTheSameOnEachBackend) {
  std::vector<std::string> backends{"x11"};
#ifdef ORVANE_WITH_QT
  backends.push_back("qt");
#endif
  std::map<std::tuple<int, int, std::string>, Seen> seen;
  for (int dpi : {96, 144, 192})
    for (int scaleFactor : {1, 2})
      for (const std::string& backend : backends) {
        const Seen s = RunDemo(dpi, scaleFactor, backend);
        seen[{dpi, scaleFactor, backend}] = s;
        std::printf("Xft.dpi %3d  QT_SCALE_FACTOR %d  %-3s  outer %s  box %dx%d\n", dpi, scaleFactor, backend.c_str(),
                    Text(s.Frame).c_str(), s.BoxWidth, s.BoxHeight);
      }

  for (int dpi : {96, 144, 192})
    for (int scaleFactor : {1, 2})
      for (const std::string& backend : backends) {
        SCOPED_TRACE("Xft.dpi " + std::to_string(dpi) + ", QT_SCALE_FACTOR " + std::to_string(scaleFactor) + ", " +
                     backend);
        const Seen& s = seen[{dpi, scaleFactor, backend}];
        const xclient::Rect want = Expected(dpi);
        EXPECT_TRUE(Matches(s.Frame, want, SizeSlack(scaleFactor, backend))) << Text(s.Frame) << ", not " << Text(want);
        // The box's text follows Xft.dpi on both backends.
        const Seen& at96 = seen[{96, scaleFactor, backend}];
        EXPECT_GT(s.BoxHeight, 0) << "no box";
        if (dpi > 96) {
          EXPECT_GT(s.BoxWidth, at96.BoxWidth);
          EXPECT_GT(s.BoxHeight, at96.BoxHeight);
        }
      }
}

}  // namespace
