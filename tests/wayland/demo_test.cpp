// The demo program as the user meets it on a Wayland desktop: a client of
// weston with its desktop shell, nested in an Xvfb (tests/wayland-session
// --nested), with DISPLAY and WAYLAND_DISPLAY both set and no platform named,
// as on a GNOME session. Real input goes through the X server (xdotool) into
// weston's output window and from there to the program; the picture is what
// weston shows.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QThread>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "wayland/compositor_picture.h"

namespace {

using Clock = std::chrono::steady_clock;

void Xdo(const std::string& args) { ASSERT_EQ(std::system(("xdotool " + args).c_str()), 0) << args; }

class Demo {
public:
  Demo() {
    char name[] = "/tmp/orvane-demo-stderr-XXXXXX";
    const int fd = mkstemp(name);
    FStderr = name;
    FPid = fork();
    if (FPid == 0) {
      dup2(fd, 2);
      unsetenv("QT_QPA_PLATFORM");
      execl(ORVANE_DEMO, ORVANE_DEMO, nullptr);
      _exit(127);
    }
    close(fd);
  }
  ~Demo() {
    if (FPid > 0 && !FStatus) {
      kill(FPid, SIGKILL);
      waitpid(FPid, nullptr, 0);
    }
    std::remove(FStderr.c_str());
  }

  // The exit status once the program has ended within `seconds`.
  std::optional<int> Ended(double seconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    for (int status = 0; !FStatus; QThread::msleep(20)) {
      if (waitpid(FPid, &status, WNOHANG) == FPid)
        FStatus = status;
      else if (Clock::now() >= end)
        break;
    }
    return FStatus;
  }

  // How it stands, for failure messages.
  std::string State() {
    std::string state = "still running";
    if (Ended(0)) {
      state = WIFEXITED(*FStatus) ? "ended with " + std::to_string(WEXITSTATUS(*FStatus))
                                  : "killed by signal " + std::to_string(WTERMSIG(*FStatus));
    }
    return state + "; stderr: \"" + Stderr() + "\"";
  }

  std::string Stderr() const {
    std::ifstream in(FStderr);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

private:
  pid_t FPid = -1;
  std::optional<int> FStatus;
  std::string FStderr;
};

// The demo's client area as weston shows it, once it is there, holds the
// sphere and is not `notWidth` wide; empty when that does not come within 10 s
// or the program ends.
QRect ShownClientArea(Demo& demo, int notWidth = -1) {
  const auto end = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < end && !demo.Ended(0)) {
    const QImage picture = CompositorPicture();
    const QRect area = AreaOf(picture, qRgb(0, 0, 0), 200);
    if (area.width() > 100 && area.width() != notWidth && !ForegroundBox(FrameOf(picture, area)).Empty()) {
      QThread::msleep(100);  // the frames that follow a resize
      const QImage again = CompositorPicture();
      if (AreaOf(again, qRgb(0, 0, 0), 200) == area) return area;
    }
    QThread::msleep(50);
  }
  return {};
}

// The demo's sphere in that area: round, centred, of the size its width gives.
void ExpectSphere(const QRect& area, const char* what) {
  SCOPED_TRACE(what);
  const Frame frame = FrameOf(CompositorPicture(), area);
  const Box box = ForegroundBox(frame);
  ASSERT_FALSE(box.Empty());
  const double predicted = PredictedSphereRadius(frame.Width);
  std::printf("%s: client %dx%d at (%d, %d), radius predicted %.1f, measured %.1f x %.1f, centre (%.1f, %.1f)\n", what,
              area.width(), area.height(), area.x(), area.y(), predicted, box.HalfWidth(), box.HalfHeight(),
              box.CentreX(), box.CentreY());
  EXPECT_NEAR(box.CentreX(), frame.Width / 2.0, 1.0);
  EXPECT_NEAR(box.CentreY(), frame.Height / 2.0, 1.0);
  EXPECT_NEAR(box.HalfWidth(), predicted, 1.5 + 0.006 * predicted);
  EXPECT_NEAR(box.HalfHeight(), predicted, 1.5 + 0.006 * predicted);
}

// Clicks at `at` in weston's output, then parks the pointer on weston's panel
// again (tests/wayland-session put it there), off the pictures of the window
// and still inside weston's output, which then gets the keys.
void ClickAt(QPoint at) {
  Xdo("mousemove " + std::to_string(at.x()) + " " + std::to_string(at.y()));
  QThread::msleep(100);
  Xdo("click 1");
  QThread::msleep(100);
  Xdo("mousemove 640 16");
}

void ExpectCleanEnd(Demo& demo) {
  const std::optional<int> status = demo.Ended(5);
  ASSERT_TRUE(status) << "still running 5 s later";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << demo.State();
  EXPECT_EQ(demo.Stderr(), "") << "a normal run writes nothing to standard error";
}

TEST(WaylandDemo, ShowsTheSphereFollowsEnterAndEndsWithZeroOnEsc) {
  Demo demo;
  const QRect first = ShownClientArea(demo);
  ASSERT_FALSE(first.isEmpty()) << "weston never showed the demo's window; " << demo.State();
  // weston places the window; its size is the stored outer size, frame included.
  EXPECT_LE(first.width(), 870);
  EXPECT_LE(first.height(), 500);
  EXPECT_GE(first.width(), 850);
  EXPECT_GE(first.height(), 440);
  ExpectSphere(first, "first shown");

  ClickAt(first.center());  // gives the window the keyboard
  Xdo("key Return");
  const QRect maximised = ShownClientArea(demo, first.width());
  ASSERT_FALSE(maximised.isEmpty()) << "Enter did not maximise the window; " << demo.State();
  EXPECT_GT(maximised.width(), first.width());
  ExpectSphere(maximised, "maximised by Enter");
  Xdo("key Return");
  const QRect restored = ShownClientArea(demo, maximised.width());
  ASSERT_FALSE(restored.isEmpty()) << "Enter did not restore the window; " << demo.State();
  EXPECT_EQ(restored.size(), first.size());
  ExpectSphere(restored, "restored by Enter");

  Xdo("key Escape");
  ExpectCleanEnd(demo);
}

TEST(WaylandDemo, EndsWithZeroOnTheCloseButtonOfItsDecorations) {
  Demo demo;
  const QRect client = ShownClientArea(demo);
  ASSERT_FALSE(client.isEmpty()) << "weston never showed the demo's window; " << demo.State();
  // Qt's decorations: a title bar of 30 pixels above the client area, the
  // close button of 18 pixels at its right end.
  ClickAt(QPoint(client.right() - 9, client.top() - 15));
  ExpectCleanEnd(demo);
}

}  // namespace
