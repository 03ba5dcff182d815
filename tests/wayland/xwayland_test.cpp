// The demo program as an X client of weston's XWayland (tests/wayland-session
// --xwayland), on the backend ORVANE_PLATFORM names: weston's window manager
// frames the window and moves the keyboard focus, and real keys go through
// weston (XTest on the X server weston runs nested in, whose pointer rests on
// weston's panel).
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "support/x_client.h"

namespace {

using Clock = std::chrono::steady_clock;

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

bool WaitFor(int ms, const std::function<bool()>& done) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

class OnXWayland : public testing::Test {
protected:
  void SetUp() override {
    const char* name = std::getenv("ORVANE_XWAYLAND_DISPLAY");
    ASSERT_NE(name, nullptr) << "run under tests/wayland-session --xwayland";
    display = XOpenDisplay(name);
    ASSERT_NE(display, nullptr) << "no XWayland at " << name;
    XSetErrorHandler(IgnoreErrors);  // the box's window may go while it is looked at
    pid = fork();
    if (pid == 0) {
      setenv("DISPLAY", name, 1);
      const char* platform = std::getenv("ORVANE_PLATFORM");
      if (platform && std::string(platform) == "qt") setenv("QT_QPA_PLATFORM", "xcb", 1);
      execl(ORVANE_DEMO, ORVANE_DEMO, nullptr);
      _exit(127);
    }
  }
  void TearDown() override {
    if (pid > 0 && !Ended(0)) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (display) XCloseDisplay(display);
  }

  std::optional<int> Ended(int ms) {
    WaitFor(ms, [&] {
      int s = 0;
      if (!status && waitpid(pid, &s, WNOHANG) == pid) status = s;
      return status.has_value();
    });
    return status;
  }

  std::string Title(Window w) {
    Atom type;
    int format;
    unsigned long items, left;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, w, XInternAtom(display, "_NET_WM_NAME", False), 0, 256, False,
                           XInternAtom(display, "UTF8_STRING", False), &type, &format, &items, &left,
                           &data) == Success &&
        data)
      title.assign(reinterpret_cast<char*>(data), items);
    if (data) XFree(data);
    return title;
  }

  bool OwnedByDemo(Window w) {
    Atom type;
    int format;
    unsigned long items, left;
    unsigned char* data = nullptr;
    bool owned = false;
    if (XGetWindowProperty(display, w, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type,
                           &format, &items, &left, &data) == Success &&
        data && items == 1)
      owned = pid_t(*reinterpret_cast<unsigned long*>(data)) == pid;
    if (data) XFree(data);
    return owned;
  }

  // The demo's viewable window whose title is (`box`) or is not the about
  // box's; 0 when there is none.
  Window Find(bool box, Window under = 0) {
    if (!under) under = DefaultRootWindow(display);
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(display, under, &root, &parent, &children, &n)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < n && !found; ++i) {
      XWindowAttributes a;
      if (!XGetWindowAttributes(display, children[i], &a) || a.map_state != IsViewable) continue;
      const std::string title = Title(children[i]);
      if (OwnedByDemo(children[i]) && !title.empty() && (title == "TOrvane") == box)
        found = children[i];
      else
        found = Find(box, children[i]);
    }
    if (children) XFree(children);
    return found;
  }

  Window Focus() {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus;
  }

  Display* display = nullptr;
  pid_t pid = -1;
  std::optional<int> status;
};

// Esc pressed at once after the about box closes ends the program, as on
// Windows, where the box's owner is active again. weston's window manager
// focuses the owner only once XWayland has let the box's surface go, about a
// second later, and keeps the focus on no window until then.
TEST_F(OnXWayland, EscRightAfterTheAboutBoxClosesEndsTheProgram) {
  Window main = 0;
  ASSERT_TRUE(WaitFor(10000, [&] { return (main = Find(false)) != 0 && Focus() == main; }))
      << "the demo's window did not come, or has no focus";

  // weston's window manager tells no frame extents: the client area keeps the
  // stored size, and weston's frame (a 6 px border, a 27 px title bar) goes
  // around it with its corner where the stored bounds put it. It first shows
  // the frame at (0, 0) for a moment.
  int x = 0, y = 0;
  XWindowAttributes a{};
  WaitFor(2000, [&] {
    Window child;
    XTranslateCoordinates(display, main, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    XGetWindowAttributes(display, main, &a);
    return std::pair(x, y) == std::pair(193 + 6, 169 + 27);
  });
  std::printf("client area %dx%d at (%d, %d)\n", a.width, a.height, x, y);
  EXPECT_EQ(std::pair(a.width, a.height), std::pair(870, 500));
  EXPECT_EQ(std::pair(x, y), std::pair(193 + 6, 169 + 27));

  xclient::Tap("F1");
  Window box = 0;
  ASSERT_TRUE(WaitFor(5000, [&] { return (box = Find(true)) != 0 && Focus() == box; })) << "no about box";
  xclient::Tap("Return");
  ASSERT_TRUE(WaitFor(3000, [&] { return !Find(true); })) << "the box did not close";
  const auto closed = Clock::now();
  xclient::Tap("Escape");
  const std::optional<int> first = Ended(3000);
  if (first) {
    std::printf("ended %.0f ms after the box closed\n",
                std::chrono::duration<double, std::milli>(Clock::now() - closed).count());
    EXPECT_TRUE(WIFEXITED(*first) && WEXITSTATUS(*first) == 0) << "status " << *first;
    return;
  }
  xclient::Tap("Escape");
  const std::optional<int> second = Ended(3000);
  ADD_FAILURE() << "the first Esc was lost; the second " << (second ? "ended the program" : "was lost too");
}

}  // namespace
