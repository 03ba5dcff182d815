// The demo program as the user meets it: real input through the X test
// extension (xdotool, and XTest directly where the timing matters), the
// picture read back from the X server, frames counted and timed by the swap
// log preload (support/swap_log.h).
#include <gtest/gtest.h>
#include <png.h>

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "support/command_output.h"
#include "support/frame_pixels.h"
#include "support/swap_log.h"
#include "support/x_client.h"

namespace {

using namespace std::chrono_literals;

int64_t NowNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void Xdo(const std::string& args) { ASSERT_EQ(std::system(("xdotool " + args).c_str()), 0) << args; }

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned long> pixels;  // 0xRRGGBB, top row first
  unsigned long At(int x, int y) const { return pixels[size_t(y) * width + x]; }
  bool operator==(const Picture&) const = default;
  // The lit pixels, y from the top: any channel above 8 (the sphere's top and
  // bottom are dim).
  Box Lit() const {
    return BoxWhere(width, height, [this](int x, int y) {
      const unsigned long p = At(x, y);
      return ((p >> 16) & 0xFF) > 8 || ((p >> 8) & 0xFF) > 8 || (p & 0xFF) > 8;
    });
  }
  // The pole facing the viewer, where the sphere's meridians meet: the centre
  // of the 15 x 15 square with the most lit pixels.
  std::pair<int, int> Pole() const {
    std::vector<int> sum(size_t(width + 1) * (height + 1));  // summed-area table
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        sum[size_t(y + 1) * (width + 1) + x + 1] = (At(x, y) != 0) + sum[size_t(y) * (width + 1) + x + 1] +
                                                   sum[size_t(y + 1) * (width + 1) + x] -
                                                   sum[size_t(y) * (width + 1) + x];
    const auto lit = [&](int x0, int y0, int x1, int y1) {
      return sum[size_t(y1) * (width + 1) + x1] - sum[size_t(y0) * (width + 1) + x1] -
             sum[size_t(y1) * (width + 1) + x0] + sum[size_t(y0) * (width + 1) + x0];
    };
    int best = -1, bx = 0, by = 0;
    for (int y = 0; y + 15 <= height; ++y)
      for (int x = 0; x + 15 <= width; ++x)
        if (const int n = lit(x, y, x + 15, y + 15); n > best) best = n, bx = x + 7, by = y + 7;
    return {bx, by};
  }
  int Differing(const Picture& o) const {
    int n = 0;
    for (size_t i = 0; i < pixels.size(); ++i) n += pixels[i] != o.pixels[i];
    return n;
  }
};

// Where the outline of the unit sphere at (X, Y, -R) in eye space falls, in
// window pixels, under the view's frustum (near 0.3, half width 0.1, the
// height following the client's aspect): the planes through the eye tangent
// to the sphere have slopes k = (X R +- sqrt(X^2 + R^2 - 1)) / (R^2 - 1), and
// a slope k lies 0.3 / 0.1 * k * width / 2 pixels from the centre.
Box PredictedOutline(double X, double Y, double R, int width, int height) {
  const auto slopes = [R](double c) {
    const double root = std::sqrt(c * c + R * R - 1);
    return std::pair{(c * R - root) / (R * R - 1), (c * R + root) / (R * R - 1)};
  };
  const double scale = 3.0 * width / 2;
  const auto [x0, x1] = slopes(X);
  const auto [y0, y1] = slopes(Y);
  return {int(std::lround(width / 2.0 + x0 * scale)), int(std::lround(height / 2.0 - y1 * scale)),
          int(std::lround(width / 2.0 + x1 * scale)) - 1, int(std::lround(height / 2.0 - y0 * scale)) - 1};
}

class Demo : public testing::Test {
protected:
  void SetUp() override {
    char path[] = "/tmp/orvane-swaps-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    logPath = path;
    log = swap_log_create(path);
    ASSERT_NE(log, nullptr);
    pid = fork();
    if (pid == 0) {
      // Beside what the session preloads (its crash report).
      const char* preload = std::getenv("LD_PRELOAD");
      setenv("LD_PRELOAD", (std::string(ORVANE_SWAP_LOG_PRELOAD) + (preload ? ":" + std::string(preload) : "")).c_str(),
             1);
      setenv("ORVANE_SWAP_LOG", logPath.c_str(), 1);
      execl(ORVANE_DEMO, ORVANE_DEMO, nullptr);
      _exit(127);
    }
    const std::string id =
        CommandOutput(ORVANE_WAIT_WINDOW " 10 --onlyvisible --pid " + std::to_string(pid) + " --name 'Orvane, OpenGL'");
    window = std::strtoul(id.c_str(), nullptr, 10);
    ASSERT_NE(window, 0u) << "no window";
    // The window framed, and frame and client fitted into the program's outer
    // bounds (870 x 500): when the window manager's frame was not known before
    // the map, that comes after the first frames, and on a loaded machine it
    // may come after they have settled.
    for (int i = 0; i < 500; ++i) {
      const xclient::Rect frame = xclient::FrameRect(window);
      if (frame.Width == 870 && frame.Height == 500 && xclient::ClientRect(window).Height < frame.Height) break;
      std::this_thread::sleep_for(10ms);
    }
    Xdo("windowfocus --sync " + std::to_string(window));
    Settle();
    xclient::Size(window, width, height);
  }
  void TearDown() override {
    if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    if (log) munmap(const_cast<swap_log*>(log), sizeof *log);
    unlink(logPath.c_str());
  }

  // Frames shown so far, and when frame i was.
  size_t Swaps() const { return size_t(swap_log_count(log)); }
  int64_t SwapTime(size_t i) const { return swap_log_stamp(log, i); }
  // Until no frame has come for 100 ms.
  void Settle() {
    size_t count = Swaps();
    auto quiet = std::chrono::steady_clock::now();
    const auto end = quiet + 3s;
    while (std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(10ms);
      const size_t now = Swaps();
      if (now != count) {
        count = now;
        quiet = std::chrono::steady_clock::now();
      } else if (std::chrono::steady_clock::now() - quiet > 100ms) {
        return;
      }
    }
  }
  // The window's picture; a black one and a failure when it cannot be read at
  // the size SetUp found (the tests index it by that size).
  Picture Grab() const {
    xclient::Image image;
    Picture p{width, height, std::vector<unsigned long>(size_t(width) * height)};
    if (!xclient::Grab(window, image)) {
      ADD_FAILURE() << "cannot read window " << window << " back; " << DemoState();
      return p;
    }
    if (image.Width != width || image.Height != height) {
      ADD_FAILURE() << "window " << window << " is " << image.Width << "x" << image.Height << ", not " << width << "x"
                    << height << " as at the start";
      return p;
    }
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const xclient::Pixel c = image.At(x, y);
        p.pixels[size_t(y) * width + x] = (unsigned long)(c.R) << 16 | c.G << 8 | c.B;
      }
    return p;
  }
  // Whether the demo still runs, or how it ended (it stays to be reaped).
  std::string DemoState() const {
    siginfo_t info{};
    if (waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == 0) return "the demo runs";
    if (info.si_code == CLD_EXITED) return "the demo exited with " + std::to_string(info.si_status);
    return std::string("the demo was killed by SIG") + sigabbrev_np(info.si_status);
  }
  std::string W() const { return std::to_string(window); }
  std::string At(int x, int y) const {
    return " mousemove --window " + W() + " " + std::to_string(x) + " " + std::to_string(y);
  }

  pid_t pid = -1;
  unsigned long window = 0;
  int width = 0, height = 0;
  std::string logPath;
  const swap_log* log = nullptr;
};

void ExpectNear(const Box& got, const Box& want, int tolerance) {
  EXPECT_NEAR(got.MinX, want.MinX, tolerance);
  EXPECT_NEAR(got.MaxX, want.MaxX, tolerance);
  EXPECT_NEAR(got.MinY, want.MinY, tolerance);
  EXPECT_NEAR(got.MaxY, want.MaxY, tolerance);
}

TEST_F(Demo, TheSphereSitsWhereTheFrustumPutsIt) {
  ASSERT_EQ(width, 868);
  ASSERT_EQ(height, 475);
  ExpectNear(Grab().Lit(), PredictedOutline(0, 0, 10, width, height), 2);
}

TEST_F(Demo, ALeftDragTurnsThePicture) {
  const Picture before = Grab();
  Xdo(At(400, 240) + " mousedown 1" + At(500, 290));  // 20 and 10 degrees, button still held
  Settle();
  const Picture turned = Grab();
  EXPECT_GT(turned.Differing(before), 2000);
  ExpectNear(turned.Lit(), before.Lit(), 2);  // the sphere turns in place
  // The pole at (0, 0, 1) turned by 10 degrees about x, then 20 about y, lies
  // at (0.337, -0.174, 0.925): right of and below the centre, the side
  // nearest the viewer following the pointer.
  const auto [x0, y0] = before.Pole();
  const auto [x1, y1] = turned.Pole();
  const double scale = 3.0 * width / 2, z = 10 - std::cos(M_PI / 18) * std::cos(M_PI / 9);
  EXPECT_NEAR(x0, width / 2.0, 3);
  EXPECT_NEAR(y0, height / 2.0, 3);
  EXPECT_NEAR(x1, width / 2.0 + scale * std::cos(M_PI / 18) * std::sin(M_PI / 9) / z, 3);
  EXPECT_NEAR(y1, height / 2.0 + scale * std::sin(M_PI / 18) / z, 3);
  std::printf("pole before (%d, %d), after the 20/10 degree drag (%d, %d)\n", x0, y0, x1, y1);
  Xdo("mouseup 1");
}

TEST_F(Demo, AFlickLeavesItTurningUntilTheNextPress) {
  Xdo(At(400, 240) + " mousedown 1" + At(420, 240) + " mouseup 1");
  std::this_thread::sleep_for(150ms);
  const size_t swaps = Swaps();
  const Picture a = Grab();
  std::this_thread::sleep_for(150ms);
  const Picture b = Grab();
  EXPECT_GE(Swaps() - swaps, 5u) << "a tick every 10 ms draws a frame";
  EXPECT_GT(a.Differing(b), 500);

  Xdo("click 1");
  Settle();
  const Picture c = Grab();
  const size_t stopped = Swaps();
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(Swaps(), stopped);
  EXPECT_EQ(Grab(), c);
}

// The second press of a double click is no press: a rotation started by the
// first click's 3-pixel flick goes on.
TEST_F(Demo, TheSecondPressOfADoubleClickDoesNotStopIt) {
  Xdo(At(400, 240) + " mousedown 1" + At(403, 240) + " mouseup 1 mousedown 1 mouseup 1");
  std::this_thread::sleep_for(100ms);
  const size_t swaps = Swaps();
  std::this_thread::sleep_for(200ms);
  EXPECT_GE(Swaps() - swaps, 5u);
  std::this_thread::sleep_for(500ms);  // past the double-click time
  Xdo("click 1");
  Settle();
  const size_t stopped = Swaps();
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(Swaps(), stopped);
}

// 75 pixels of pointer per scene unit: 150 right and 30 up put the sphere's
// centre at (2, 0.4) in the plane of the origin.
TEST_F(Demo, ARightDragPansByThePredictedPixels) {
  Xdo(At(300, 300) + " mousedown 3" + At(450, 270) + " mouseup 3");
  Settle();
  const Box got = Grab().Lit();
  const Box want = PredictedOutline(2, 0.4, 10, width, height);
  ExpectNear(got, want, 2);
  std::printf("pan (2, 0.4): outline x %d..%d y %d..%d, predicted x %d..%d y %d..%d\n", got.MinX, got.MaxX, got.MinY,
              got.MaxY, want.MinX, want.MaxX, want.MinY, want.MaxY);
}

TEST_F(Demo, TheWheelZoomsByThePredictedRatio) {
  const Box at10 = Grab().Lit();
  Xdo(At(400, 240) + " click 4");  // away from the user: R 10 -> 11
  Settle();
  const Box at11 = Grab().Lit();
  ExpectNear(at11, PredictedOutline(0, 0, 11, width, height), 2);
  const double ratio = double(at10.Width()) / at11.Width();
  EXPECT_NEAR(ratio, std::sqrt(11.0 * 11 - 1) / std::sqrt(10.0 * 10 - 1), 0.015);
  Xdo("click 5 click 5");  // toward: 11 -> 9.9 -> 8.91
  Settle();
  ExpectNear(Grab().Lit(), PredictedOutline(0, 0, double(float(0.9 * float(0.9 * 11))), width, height), 2);
  std::printf("sphere width R=10 %d px, R=11 %d px, ratio %.4f (predicted %.4f)\n", at10.Width(), at11.Width(), ratio,
              std::sqrt(120.0 / 99));
}

// The back wall faces the viewer's light and shows blue; the side walls, lit
// only by the coloured lights, keep a trace of blue and no red or green.
TEST_F(Demo, NShowsTheBlueRoom) {
  const std::pair<int, int> back[] = {{290, 90}, {580, 390}, {285, 237}, {434, 85}};
  const std::pair<int, int> sides[] = {{5, 5}, {width - 5, height - 5}, {60, height / 2}};
  const Picture before = Grab();
  for (auto [x, y] : back) EXPECT_EQ(before.At(x, y), 0u);
  for (auto [x, y] : sides) EXPECT_EQ(before.At(x, y), 0u);
  Xdo("key n");
  Settle();
  const Picture room = Grab();
  for (auto [x, y] : back) {
    const unsigned long p = room.At(x, y);
    EXPECT_EQ(p & 0xFFFF00, 0u) << std::hex << p;
    EXPECT_GT(p & 0xFF, 100u) << std::hex << p;
  }
  for (auto [x, y] : sides) {
    const unsigned long p = room.At(x, y);
    EXPECT_EQ(p & 0xFFFF00, 0u) << std::hex << p;
    EXPECT_GT(p & 0xFF, 0u) << std::hex << p;
  }
  // Shift+N changes nothing; with Caps Lock on, N still switches the room.
  Xdo("key shift+n");
  Settle();
  EXPECT_EQ(Grab(), room);
  Xdo("key Caps_Lock n Caps_Lock");
  Settle();
  EXPECT_EQ(Grab(), before);
}

TEST_F(Demo, TheAboutBoxOpensOnF1WhileTheSceneTurnsAndReturnClosesIt) {
  // Turning first: a flick that a loaded machine slowed into a drag leaves
  // nothing turning, so it is tried again.
  for (int flick = 0; flick < 3; ++flick) {
    Xdo(At(400, 240) + " mousedown 1" + At(420, 240) + " mouseup 1");
    const size_t before = Swaps();
    std::this_thread::sleep_for(300ms);
    if (Swaps() - before >= 5) break;
  }
  Xdo("key F1");
  const std::string box = CommandOutput(ORVANE_WAIT_WINDOW " 5 --onlyvisible --name '^TOrvane$'");
  ASSERT_FALSE(box.empty());
  const size_t swaps = Swaps();
  // A loaded machine may take a while over the box's first paint.
  for (int i = 0; i < 100 && Swaps() - swaps < 5; ++i) std::this_thread::sleep_for(20ms);
  EXPECT_GE(Swaps() - swaps, 5u) << "frames go on behind the box";
  Xdo("key Return");
  bool closed = false;
  for (int i = 0; i < 100 && !closed; ++i) {
    std::this_thread::sleep_for(20ms);
    closed = CommandOutput("xdotool search --onlyvisible --name '^TOrvane$'").empty();
  }
  EXPECT_TRUE(closed);
  EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), 0) << "the program goes on";
}

// The icon of the desktop entry, found beside the program in the build tree:
// every pixel's alpha, and the opaque ones whole (Qt keeps its pixmaps
// premultiplied, which rounds the colour of the others).
TEST_F(Demo, TheWindowShowsTheIconOfItsDesktopEntry) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, ORVANE_DEMO_ICON)) << image.message;
  image.format = PNG_FORMAT_BGRA;  // 0xAARRGGBB on this machine's byte order
  std::vector<std::uint32_t> argb(image.width * image.height);
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, argb.data(), 0, nullptr)) << image.message;
  const std::vector<std::uint32_t> shown = xclient::Cardinals(window, "_NET_WM_ICON");
  ASSERT_EQ(shown.size(), argb.size() + 2);
  EXPECT_EQ(shown[0], 48u);
  EXPECT_EQ(shown[1], 48u);
  int opaque = 0;
  for (std::size_t i = 0; i < argb.size(); ++i) {
    ASSERT_EQ(shown[i + 2] >> 24, argb[i] >> 24) << "alpha of pixel " << i;
    if (argb[i] >> 24 != 0xFF) continue;
    ASSERT_EQ(shown[i + 2], argb[i]) << "pixel " << i;
    ++opaque;
  }
  EXPECT_GT(opaque, 1000) << "the icon's opaque pixels, compared whole";
}

// The demo's key handler draws its frame first, then the form closes.
TEST_F(Demo, EscEndsTheProgramWithZero) {
  const size_t swaps = Swaps();
  Xdo("key Escape");
  int status = -1;
  for (int i = 0; i < 300 && waitpid(pid, &status, WNOHANG) == 0; ++i) std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Swaps(), swaps + 1);
  pid = -1;
}

// From a pointer move that the X server has taken to the end of the swap of
// the frame that shows it, over 200 moves of a left drag.
TEST_F(Demo, PointerMoveToFrameLatency) {
  int rootX = 0, rootY = 0;
  xclient::Origin(window, rootX, rootY);
  xclient::MoveTo(rootX + 400, rootY + 240);
  xclient::Button(1, true);
  xclient::Sync();
  Settle();

  std::vector<double> latencies;
  int missing = 0;
  for (int i = 0; i < 200; ++i) {
    const size_t before = Swaps();
    const int64_t sent = NowNs();
    xclient::MoveTo(rootX + 400 + (i % 2 ? 4 : 8), rootY + 240);
    xclient::Sync();
    // A late frame counts in the latencies; only one that never comes is missing.
    const int64_t deadline = sent + 2'000'000'000;
    do std::this_thread::sleep_for(200us);
    while (Swaps() == before && NowNs() < deadline);
    if (Swaps() == before) {
      ++missing;
      continue;
    }
    latencies.push_back((SwapTime(before) - sent) / 1e6);
    std::this_thread::sleep_for(5ms);
  }
  xclient::Button(1, false);
  xclient::Sync();

  ASSERT_FALSE(latencies.empty());
  std::sort(latencies.begin(), latencies.end());
  const auto q = [&](double f) { return latencies[size_t(f * (latencies.size() - 1))]; };
  std::printf("move-to-frame latency over %zu moves (%d without a frame): median %.2f ms, p90 %.2f ms, max %.2f ms\n",
              latencies.size(), missing, q(0.5), q(0.9), latencies.back());
  EXPECT_EQ(missing, 0) << "every move of a drag draws a frame";
  EXPECT_LT(q(0.5), 30.0);
}

}  // namespace
