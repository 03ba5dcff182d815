// The backend under a real window manager (openbox; the placement also under
// fluxbox, which tells its frame only after the map, and icewm): the window
// placed once at its stored outer bounds, the window manager's maximise,
// minimise, restore and close as system commands and WM_CLOSE, the program's
// own as none, pings answered, and a minimised window that presents nothing.
#include <GL/gl.h>
#include <GL/glu.h>

#include <chrono>
#include <thread>

#include "conformance.h"
#include "support/sleeper_rate.h"
#include "support/x_client.h"

namespace conformance {
namespace {

using namespace std::chrono_literals;

const WindowPlacement kDemoBounds{193, 169, 870, 500, ""};

TEST(WindowManager, PlacesTheFrameOnceAtTheStoredBounds) {
  // A window manager that tells its frame before the map gets one size, the
  // final one, before the first paint, if it answers within the backend's
  // wait; a window manager slowed by a loaded machine may answer later (then
  // the fit after the map takes over), so up to three windows are tried.
  const bool answersBeforeMap = std::getenv("ORVANE_WM_ANSWERS_BEFORE_MAP") != nullptr;
  bool placedOnce = false;
  for (int attempt = 0; attempt < 3 && !placedOnce; ++attempt) {
    SCOPED_TRACE("window " + std::to_string(attempt + 1));
    auto t = MakeWindow({kDemoBounds});
    Pump(500);  // whatever the window manager does after the map
    const xclient::Rect frame = xclient::FrameRect(t->Xid);
    const xclient::Rect client = xclient::ClientRect(t->Xid);
    EXPECT_EQ(frame, (xclient::Rect{193, 169, 870, 500}));
    EXPECT_LT(client.Width, 870) << "the frame takes its share";
    EXPECT_EQ(t->Window->ClientWidth(), client.Width);
    EXPECT_EQ(t->Window->ClientHeight(), client.Height);
    const std::vector<Message> sizes = t->Events.Only({WM_SIZE});
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back().L, MAKELPARAM(WORD(client.Width), WORD(client.Height)));
    EXPECT_EQ(sizes.back().W, SIZE_RESTORED);
    placedOnce = !answersBeforeMap || (sizes.size() == 1 && t->Events.Messages.front().Msg == UINT(WM_SIZE));
  }
  EXPECT_TRUE(placedOnce) << "sized once, before it was shown";
}

// The program draws as soon as it hears a size, the window still hidden (no
// swap then), and the window manager carries out the fit to its frame made
// before the map only later. The frame shown must still fill the client area
// as it is: a strip along the client's top edge shows at the top row.
TEST(WindowManager, TheFirstFrameShownFillsTheClientAreaItWasSizedFor) {
  auto t = MakeWindow({kDemoBounds, true, false});
  const auto draw = [&] {
    const int width = t->Window->ClientWidth(), height = t->Window->ClientHeight();
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, height - 4, width, 4);
    glClearColor(1, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glFlush();
    B().SwapBuffers(*t->Window);
  };
  t->Events.OnMessage = [&](const Message& m) {
    if (m.Msg == WM_SIZE || m.Msg == WM_PAINT) draw();
  };
  t->Window->Show(SW_SHOWNORMAL);
  ASSERT_TRUE(Pump(5000, [&] { return t->Window->Exposed() && t->Events.Count(WM_PAINT) > 0; }));
  t->Xid = xclient::WaitForWindow(t->Title, 3000);
  ASSERT_NE(t->Xid, 0u);
  Pump(300);
  xclient::Image image;
  ASSERT_TRUE(xclient::Grab(t->Xid, image));
  ASSERT_EQ(image.Width, t->Window->ClientWidth());
  ASSERT_EQ(image.Height, t->Window->ClientHeight());
  const xclient::Pixel red{255, 0, 0}, black{0, 0, 0};
  for (const int x : {0, image.Width / 2, image.Width - 1}) {
    EXPECT_EQ(image.At(x, 0), red) << "top row, x " << x;
    EXPECT_EQ(image.At(x, 3), red) << "fourth row, x " << x;
    EXPECT_EQ(image.At(x, 4), black) << "fifth row, x " << x;
    EXPECT_EQ(image.At(x, image.Height - 1), black) << "bottom row, x " << x;
  }
}

struct Step {
  const char* name;
  std::function<void(TestWindow&)> act;
  std::vector<WPARAM> commands;  // the WM_SYSCOMMANDs it must give, in order
  WindowState state;
  bool exposed;
  bool wideAfter;  // the client area then more than 1800 pixels wide
};

TEST(WindowManager, ItsStateChangesAreSystemCommandsAndTheProgramsAreNot) {
  auto t = MakeWindow({kDemoBounds});
  Pump(300);
  const int restoredWidth = t->Window->ClientWidth();
  const Step steps[] = {
      {"window manager maximises",
       [](TestWindow& w) { xclient::WmMaximize(w.Xid, true); },
       {SC_MAXIMIZE},
       WindowState::Maximized,
       true,
       true},
      {"window manager restores",
       [](TestWindow& w) { xclient::WmMaximize(w.Xid, false); },
       {SC_RESTORE},
       WindowState::Normal,
       true,
       false},
      {"program maximises",
       [](TestWindow& w) { w.Window->Show(SW_SHOWMAXIMIZED); },
       {},
       WindowState::Maximized,
       true,
       true},
      {"program restores", [](TestWindow& w) { w.Window->Show(SW_RESTORE); }, {}, WindowState::Normal, true, false},
      {"window manager minimises",
       [](TestWindow& w) { xclient::WmIconify(w.Xid); },
       {SC_MINIMIZE},
       WindowState::Minimized,
       false,
       false},
      {"window manager restores it",
       [](TestWindow& w) { xclient::WmActivate(w.Xid); },
       {SC_RESTORE},
       WindowState::Normal,
       true,
       false},
      {"program minimises",
       [](TestWindow& w) { w.Window->Show(SW_MINIMIZE); },
       {},
       WindowState::Minimized,
       false,
       false},
      {"program restores it", [](TestWindow& w) { w.Window->Show(SW_RESTORE); }, {}, WindowState::Normal, true, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    t->Events.Messages.clear();
    s.act(*t);
    const bool settled = Pump(3000, [&] {
      return t->Window->State() == s.state && t->Window->Exposed() == s.exposed &&
             (t->Window->ClientWidth() > 1800) == s.wideAfter &&
             t->Events.Count(WM_SYSCOMMAND) >= int(s.commands.size()) &&
             (!s.exposed || !s.wideAfter || t->Events.Count(WM_SIZE) > 0);
    });
    EXPECT_TRUE(settled);
    Pump(300);  // nothing more may come
    std::vector<WPARAM> commands;
    for (const Message& m : t->Events.Only({WM_SYSCOMMAND})) commands.push_back(m.W);
    EXPECT_EQ(commands, s.commands);
    // A size change says the state it came with, after the command; a
    // minimise by the window manager is one too, as on Windows.
    for (const Message& m : t->Events.Only({WM_SIZE})) {
      EXPECT_EQ(m.W, s.state == WindowState::Minimized ? SIZE_MINIMIZED : s.wideAfter ? SIZE_MAXIMIZED : SIZE_RESTORED);
      EXPECT_EQ(m.State, s.state);
    }
    if (!s.wideAfter && s.exposed) {
      EXPECT_EQ(t->Window->ClientWidth(), restoredWidth);
    }
    if (s.exposed && !s.commands.empty() && t->Events.Count(WM_SIZE) > 0) {
      const auto& all = t->Events.Messages;
      const auto command =
          std::find_if(all.begin(), all.end(), [](const Message& m) { return m.Msg == WM_SYSCOMMAND; });
      const auto size = std::find_if(all.begin(), all.end(), [](const Message& m) { return m.Msg == WM_SIZE; });
      EXPECT_LT(command - all.begin(), size - all.begin()) << "the command first, then the size it made";
    }
    if (s.exposed) {
      EXPECT_GT(t->Events.Count(WM_PAINT) + t->Events.Count(WM_SIZE), 0);
    }
  }
}

TEST(WindowManager, ItsCloseIsWmCloseAndItsPingIsAnswered) {
  auto t = MakeWindow();
  // The window manager's ping, answered from the loop.
  bool answered = false;
  std::thread pinger([&] { answered = xclient::WmPing(t->Xid, 2000); });
  Pump(2100);
  pinger.join();
  EXPECT_TRUE(answered);
  xclient::WmClose(t->Xid);
  ASSERT_TRUE(Pump(3000, [&] { return t->Events.Count(WM_CLOSE) == 1; }));
  Pump(200);
  EXPECT_TRUE(xclient::Viewable(t->Xid)) << "the form decides; the backend closes nothing";
  EXPECT_TRUE(t->Window->Exposed());
}

// The demo's frame: a lit wire sphere on 870x500.
void DemoFrame(TestWindow& t, float angle) {
  glViewport(0, 0, t.Window->ClientWidth(), t.Window->ClientHeight());
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glEnable(GL_DEPTH_TEST);
  glLoadIdentity();
  gluLookAt(0, 0, 10, 0, 0, 0, 0, 1, 0);
  glRotatef(angle, 0, 1, 0);
  GLUquadric* q = gluNewQuadric();
  gluQuadricDrawStyle(q, GLU_SILHOUETTE);
  gluSphere(q, 1.0, 30, 30);
  gluDeleteQuadric(q);
  glFlush();
  B().SwapBuffers(*t.Window);
}

// CPU of 2 s of a 10 ms timer that draws frames, or only ticks, in % of a core.
double CoastingCpu(TestWindow& t, bool draw, int& ticks) {
  ticks = 0;
  float angle = 0;
  auto timer = B().CreateTimer([&] {
    ++ticks;
    if (draw) DemoFrame(t, angle += 1);
  });
  auto end = B().CreateTimer([] { B().Quit(0); });
  const double cpu = ProcessCpuMs();
  const auto start = std::chrono::steady_clock::now();
  timer->Start(10);
  end->Start(2000);
  B().Run();
  const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return 100.0 * (ProcessCpuMs() - cpu) / wall;
}

TEST(WindowManager, AMinimisedWindowPresentsNothing) {
  auto t = MakeWindow({kDemoBounds});
  int ticks = 0;
  const double shown = CoastingCpu(*t, true, ticks);
  std::printf("coasting on screen: %d frames in 2 s, %.0f %% of a core\n", ticks, shown);
  for (const int command : {SW_MINIMIZE, SW_HIDE}) {
    SCOPED_TRACE(command == SW_MINIMIZE ? "minimised" : "hidden");
    t->Window->Show(command);
    ASSERT_TRUE(Pump(3000, [&] { return !t->Window->Exposed() && !xclient::Viewable(t->Xid); }));
    const long swaps = Swaps();
    double drawing = 0;
    {
      const SleeperRate machine;
      drawing = CoastingCpu(*t, true, ticks);
      EXPECT_GE(ticks, machine.Bar(184)) << "the timer goes on at its rate (about 199 in 2 s)";
    }
    EXPECT_EQ(Swaps(), swaps) << "nothing presented";
    const double ticking = CoastingCpu(*t, false, ticks);
    std::printf("coasting %s: frames drawn anyway %.0f %% of a core, the timer alone %.1f %%\n",
                command == SW_MINIMIZE ? "minimised" : "unmapped", drawing, ticking);
    EXPECT_LT(ticking, 5.0) << "the timer alone";
    t->Window->Show(SW_RESTORE);
    ASSERT_TRUE(Pump(3000, [&] { return t->Window->Exposed(); }));
  }
}

}  // namespace
}  // namespace conformance
