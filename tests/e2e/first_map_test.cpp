// The demo's window as another X client sees it from the moment it is mapped.
// The watcher selects SubstructureNotify on the root (the frames a window
// manager makes, and the frame-extents requests sent to the root) and
// StructureNotify on every new top-level window (the demo's own window, also
// once it sits inside a frame), then replays what it saw: the outer geometry
// and the client size after each event from the first map on.
//
// x-session starts the window manager that ORVANE_TEST_WM names (none, openbox,
// icewm, fluxbox); the test checks it is that one. With "gone", x-session
// starts openbox and the test ends it, leaving its record on the root.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

std::string Text(const Rect& r) {
  return "(" + std::to_string(r.x) + "," + std::to_string(r.y) + ") " + std::to_string(r.width) + "x" +
         std::to_string(r.height);
}

// What the user sees: the outer frame on the screen and the client area's size.
struct State {
  Rect outer;
  int clientWidth = 0, clientHeight = 0;
  bool operator==(const State&) const = default;
};

std::string Text(const State& s) {
  return "outer " + Text(s.outer) + ", client " + std::to_string(s.clientWidth) + "x" + std::to_string(s.clientHeight);
}

struct Seen {
  double ms;  // since the demo was started
  XEvent event;
};

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

double Since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Up to `count` 32-bit items of a property; empty when it is not set.
std::vector<unsigned long> Cardinals(Display* d, Window w, const char* name, Atom type, long count) {
  Atom actualType;
  int format;
  unsigned long items, left;
  unsigned char* data = nullptr;
  std::vector<unsigned long> values;
  if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, count, False, type, &actualType, &format, &items, &left,
                         &data) == Success &&
      data && format == 32) {
    const auto* longs = reinterpret_cast<const unsigned long*>(data);
    values.assign(longs, longs + items);
  }
  if (data) XFree(data);
  return values;
}

std::string WindowManagerName(Display* d) {
  const auto check = Cardinals(d, DefaultRootWindow(d), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1);
  if (check.empty()) return "";
  Atom type;
  int format;
  unsigned long items, left;
  unsigned char* data = nullptr;
  std::string name = "(unnamed)";
  if (XGetWindowProperty(d, Window(check[0]), XInternAtom(d, "_NET_WM_NAME", False), 0, 256, False,
                         XInternAtom(d, "UTF8_STRING", False), &type, &format, &items, &left, &data) == Success &&
      data)
    name.assign(reinterpret_cast<char*>(data), items);
  if (data) XFree(data);
  return name;
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

class FirstMap : public testing::Test {
protected:
  void SetUp() override {
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XSetErrorHandler(IgnoreErrors);  // a window may be gone before we select on it
    root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    requestAtom = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    extentsAtom = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    const char* expected = std::getenv("ORVANE_TEST_WM");
    wm = expected ? expected : "none";
    const std::string running = WindowManagerName(display);
    if (wm == "none")
      ASSERT_EQ(running, "") << "a window manager is running";
    else if (wm == "gone")
      ASSERT_NO_FATAL_FAILURE(EndTheWindowManager(running));
    else
      ASSERT_NE(Lower(running).find(wm), std::string::npos) << "expected " << wm << ", running '" << running << "'";
  }

  // Ends openbox's connection: it exits without taking its record off the
  // root, so the root names a check window that no longer exists.
  void EndTheWindowManager(const std::string& running) {
    ASSERT_EQ(running, "Openbox");
    const auto check = Cardinals(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1);
    XKillClient(display, check[0]);
    XSync(display, False);
    XWindowAttributes a;
    for (int i = 0; i < 200 && XGetWindowAttributes(display, Window(check[0]), &a); ++i) usleep(10000);
    ASSERT_FALSE(XGetWindowAttributes(display, Window(check[0]), &a)) << "openbox still runs";
    ASSERT_EQ(Cardinals(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1), check);
    ASSERT_FALSE(Cardinals(display, root, "_NET_SUPPORTED", XA_ATOM, 1024).empty());
  }
  void TearDown() override {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    if (display) XCloseDisplay(display);
  }

  // Starts the demo and records until `after` has passed since its window was
  // mapped (or 20 s without a map).
  void Watch(std::chrono::milliseconds after) {
    start = Clock::now();
    pid = fork();
    if (pid == 0) {
      execl(ORVANE_DEMO, ORVANE_DEMO, nullptr);
      _exit(127);
    }
    const int fd = ConnectionNumber(display);
    auto end = start + std::chrono::seconds(20);
    while (Clock::now() < end) {
      while (XPending(display)) {
        Seen seen{Since(start), {}};
        XNextEvent(display, &seen.event);
        const XEvent& e = seen.event;
        if (e.type == CreateNotify && e.xcreatewindow.parent == root)
          XSelectInput(display, e.xcreatewindow.window, StructureNotifyMask | PropertyChangeMask);
        if (e.type == MapNotify && !client && e.xmap.event == e.xmap.window && OwnedByDemo(e.xmap.window)) {
          client = e.xmap.window;
          end = Clock::now() + after;
        }
        log.push_back(seen);
      }
      pollfd p{fd, POLLIN, 0};
      poll(&p, 1, 10);
    }
    if (!client) {
      int status = 0;
      const bool ended = waitpid(pid, &status, WNOHANG) == pid;
      if (ended) pid = -1;
      FAIL() << "the demo's window was never mapped; the demo "
             << (ended ? "ended with status " + std::to_string(status) : std::string("still runs"));
    }
    frame = TopLevel(client);
  }

  bool OwnedByDemo(Window w) {
    const auto owner = Cardinals(display, w, "_NET_WM_PID", XA_CARDINAL, 1);
    return !owner.empty() && pid_t(owner[0]) == pid;
  }

  // The ancestor of `w` that is a child of the root: the window manager's frame, or `w` itself.
  Window TopLevel(Window w) {
    for (;;) {
      Window rootReturn, parent, *children = nullptr;
      unsigned count = 0;
      if (!XQueryTree(display, w, &rootReturn, &parent, &children, &count)) return w;
      if (children) XFree(children);
      if (parent == root || parent == 0) return w;
      w = parent;
    }
  }

  // The states from the first map of the client or its frame on, each once
  // when it differs from the one before, with the time it began.
  std::vector<std::pair<double, State>> StatesFromTheMap() const {
    Rect outer, inner;
    bool mapped = false;
    std::vector<std::pair<double, State>> states;
    for (const Seen& seen : log) {
      const XEvent& e = seen.event;
      const bool framed = frame != client;
      if (e.type == CreateNotify && e.xcreatewindow.window == client) {
        const auto& c = e.xcreatewindow;
        inner = {c.x, c.y, c.width, c.height};
      } else if (e.type == ConfigureNotify && e.xconfigure.window == client) {
        const auto& c = e.xconfigure;
        inner = framed ? Rect{inner.x, inner.y, c.width, c.height} : Rect{c.x, c.y, c.width, c.height};
      } else if (framed && e.type == CreateNotify && e.xcreatewindow.window == frame) {
        const auto& c = e.xcreatewindow;  // a frame's own border (fluxbox has one) is part of it
        outer = {c.x, c.y, c.width + 2 * c.border_width, c.height + 2 * c.border_width};
      } else if (framed && e.type == ConfigureNotify && e.xconfigure.window == frame) {
        const auto& c = e.xconfigure;
        outer = {c.x, c.y, c.width + 2 * c.border_width, c.height + 2 * c.border_width};
      } else if (e.type == MapNotify && (e.xmap.window == client || e.xmap.window == frame)) {
        mapped = true;
      } else {
        continue;
      }
      if (!framed) outer = inner;
      const State now{outer, inner.width, inner.height};
      if (mapped && (states.empty() || states.back().second != now)) states.emplace_back(seen.ms, now);
    }
    return states;
  }

  // When the demo asked the window manager for the frame extents of its window.
  std::vector<double> Requests() const {
    std::vector<double> times;
    for (const Seen& seen : log)
      if (seen.event.type == ClientMessage && seen.event.xclient.message_type == requestAtom &&
          seen.event.xclient.window == client)
        times.push_back(seen.ms);
    return times;
  }

  // When the window manager first set the frame extents on the window.
  double AnswerTime() const {
    for (const Seen& seen : log)
      if (seen.event.type == PropertyNotify && seen.event.xproperty.window == client &&
          seen.event.xproperty.atom == extentsAtom && seen.event.xproperty.state == PropertyNewValue)
        return seen.ms;
    return -1;
  }

  double MapTime() const {
    for (const Seen& seen : log)
      if (seen.event.type == MapNotify && seen.event.xmap.window == client) return seen.ms;
    return -1;
  }

  void Print(const std::vector<std::pair<double, State>>& states) const {
    std::printf("[%s] frame-extents requests at:", wm.c_str());
    for (double t : Requests()) std::printf(" %.1f ms", t);
    std::printf("; extents set at %.1f ms\n[%s] client window mapped at %.1f ms; from the map on:\n", AnswerTime(),
                wm.c_str(), MapTime());
    for (const auto& [ms, state] : states) std::printf("[%s]   %7.1f ms  %s\n", wm.c_str(), ms, Text(state).c_str());
  }

  Display* display = nullptr;
  Window root = 0, client = 0, frame = 0;
  Atom requestAtom = 0, extentsAtom = 0;
  std::string wm;
  pid_t pid = -1;
  Clock::time_point start;
  std::vector<Seen> log;
};

const Rect kStoredOuter{193, 169, 870, 500};

TEST_F(FirstMap, TheWindowShowsOneGeometryFromItsMapOn) {
  Watch(std::chrono::milliseconds(1000));
  const auto states = StatesFromTheMap();
  Print(states);
  ASSERT_FALSE(states.empty());
  const State final = states.back().second;

  if (wm == "none" || wm == "gone") {
    // Nothing frames the window: the client area takes the stored bounds, and
    // nobody is asked for extents.
    EXPECT_EQ(frame, client);
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ(final, (State{kStoredOuter, kStoredOuter.width, kStoredOuter.height}));
    EXPECT_EQ(states.size(), 1u);
    return;
  }

  ASSERT_NE(frame, client) << "the window manager did not frame the window";
  const auto extents = Cardinals(display, client, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4);  // left, right, top, bottom
  ASSERT_EQ(extents.size(), 4u);
  EXPECT_EQ(final, (State{kStoredOuter, kStoredOuter.width - int(extents[0] + extents[1]),
                          kStoredOuter.height - int(extents[2] + extents[3])}));
  const auto requests = Requests();
  ASSERT_EQ(requests.size(), 1u) << "one request, before the map";
  EXPECT_LT(requests[0], MapTime());

  if (wm == "fluxbox") {
    // No answer: the window is mapped after a short wait and fitted to its
    // frame once the frame is known; the frame's corner stays where it belongs.
    EXPECT_LT(MapTime() - requests[0], 500);
    for (const auto& [ms, state] : states)
      EXPECT_EQ(std::pair(state.outer.x, state.outer.y), std::pair(kStoredOuter.x, kStoredOuter.y)) << Text(state);
  } else {
    // The answer came before the map, and the window was mapped where it stays.
    EXPECT_EQ(states.size(), 1u) << "first " << Text(states.front().second);
  }
}

}  // namespace
