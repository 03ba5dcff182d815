// Window commands under a real window manager, with real keys and mouse
// (XTest): Enter toggles maximised and restored, also after the window
// manager maximised the window itself, every resize leaves the projection on
// the client area, and F1's about box is modal while the scene goes on
// turning behind it.
#include <gtest/gtest.h>

#include <GL/glu.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

#include "platform/box_watch.h"
#include "support/posted_quit.h"
#include "support/probe.h"
#include "support/x_client.h"

namespace {

// Records, after each resize message, the viewport and the client size.
class ResizeRecorder : public ProbeForm1 {
public:
  using ProbeForm1::ProbeForm1;
  // One entry per WM_SIZE, taken once the form has handled that message, so viewport, client size
  // and aspect belong to the same moment.
  struct Sample {
    GLint viewport[4];
    int width, height;
    float aspect;  // of the projection: m[5] / m[0] is width over height
  };
  // Holds only the resizes since the last check: SetUp and ExpectProjectionFollowedEveryResize
  // both empty it.
  std::vector<Sample> Resizes;
  // Counts WM_KEYDOWN only. The server's auto-repeats are included, but Alt+Enter comes as
  // WM_SYSKEYDOWN and leaves it unchanged.
  int ReturnDowns = 0;

protected:
  // The base class runs first, because the sample must show the viewport and projection it left
  // behind, not those from before the resize.
  void WndProc(TMessage& m) override {
    ProbeForm1::WndProc(m);
    if (m.Msg == WM_KEYDOWN && m.WParam == VK_RETURN) ++ReturnDowns;
    if (m.Msg != WM_SIZE) return;
    Sample s{};
    glGetIntegerv(GL_VIEWPORT, s.viewport);
    s.width = ClientWidth();
    s.height = ClientHeight();
    const auto p = GetMatrix(GL_PROJECTION_MATRIX);
    // Elements 0 and 5 are the x and y scales of the projection. A 600 by 400 client area should
    // give 1.5.
    s.aspect = p[5] / p[0];
    Resizes.push_back(s);
  }
};

class Window : public testing::Test {
protected:
  void SetUp() override {
    form = MakeForm<ResizeRecorder>();
    form->Show();
    ASSERT_TRUE(Pump(3000, [&] { return WindowOf(*form)->Exposed() && form->ClientWidth() == 868; }))
        << form->ClientWidth() << "x" << form->ClientHeight();
    id = XWindowOf(*form);
    xclient::WmActivate(id);
    ASSERT_TRUE(Pump(3000, [&] { return xclient::FocusedClient() == id; })) << "the window has no focus";
    Pump(100);
    // Drops the resizes caused by showing the window, so a test's first check covers only its own.
    form->Resizes.clear();
  }
  void TearDown() override { delete form; }

  // Asks the window for its state, independently of the form's FMaximized flag, so that tests can
  // compare the two.
  bool Maximised() const { return WindowOf(*form)->State() == WindowState::Maximized; }
  // A real key tap; returns once the form has had its key-up.
  void Tap(const std::string& key, const std::vector<std::string>& modifiers = {}) {
    // Read before the key is sent, so the wait below ends on this tap's key-down and not an
    // earlier one.
    const int downs = form->ReturnDowns;
    xclient::Tap(key, modifiers);
    xclient::Sync();
    // With Alt held, ReturnDowns does not move, and waiting for it would use up the whole 2
    // seconds. Such taps, and keys other than Return, get just the fixed 100 ms.
    const bool system = std::find(modifiers.begin(), modifiers.end(), "Alt_L") != modifiers.end();
    if (key == "Return" && !system) Pump(2000, [&] { return form->ReturnDowns > downs; });
    Pump(100);
  }
  // Needs both the reported state and the client width to agree, since either one may change
  // before the other. Any width above 1800 passes as maximised, while restored must be exactly
  // 868.
  bool WaitFor(bool maximised) {
    return Pump(3000, [&] {
      return Maximised() == maximised && (maximised ? form->ClientWidth() > 1800 : form->ClientWidth() == 868);
    });
  }
  // Fails if no resize was recorded, so call it only after a step that must change the size. It
  // empties the list at the end, and a second call needs new resizes.
  void ExpectProjectionFollowedEveryResize() {
    EXPECT_FALSE(form->Resizes.empty());
    for (const auto& s : form->Resizes) {
      EXPECT_EQ(s.viewport[0], 0);
      EXPECT_EQ(s.viewport[1], 0);
      EXPECT_EQ(s.viewport[2], s.width);
      EXPECT_EQ(s.viewport[3], s.height);
      EXPECT_NEAR(s.aspect, double(s.width) / s.height, 1e-4);
    }
    // The loop covers the recorded moments; this compares the viewport in force now with the
    // present client size.
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], form->ClientWidth());
    EXPECT_EQ(viewport[3], form->ClientHeight());
    form->Resizes.clear();
  }

  ResizeRecorder* form = nullptr;
  unsigned long id = 0;
};

TEST_F(Window, EnterMaximisesAndASecondEnterRestores) {
  // Each case starts and ends restored, so the next set of modifiers begins from the same state.
  const std::vector<std::string> cases[] = {{}, {"Shift_L"}, {"Control_L"}};
  for (const std::vector<std::string>& mods : cases) {
    SCOPED_TRACE(mods.empty() ? "" : mods.front());
    Tap("Return", mods);
    EXPECT_TRUE(form->FMaximized);
    ASSERT_TRUE(WaitFor(true)) << form->ClientWidth();
    EXPECT_GT(form->ClientHeight(), 1000);
    ExpectProjectionFollowedEveryResize();
    Tap("Return", mods);
    EXPECT_FALSE(form->FMaximized);
    ASSERT_TRUE(WaitFor(false)) << form->ClientWidth();
    EXPECT_EQ(form->ClientHeight(), 475);
    ExpectProjectionFollowedEveryResize();
  }

  // Alt+Enter is a system key: no command.
  Tap("Return", {"Alt_L"});
  // Gives a wrongly started maximise time to show before the two checks.
  Pump(300);
  EXPECT_FALSE(form->FMaximized);
  EXPECT_FALSE(Maximised());

  // Held down: one toggle per key-down, the server's repeats included.
  if (!xclient::AutoRepeatOn()) return;
  xclient::SetRepeat(250, 250);
  const int downs = form->ReturnDowns;
  xclient::Key("Return", true);
  xclient::Sync();
  EXPECT_TRUE(Pump(3000, [&] { return form->ReturnDowns - downs >= 3; })) << "no repeats";
  xclient::Key("Return", false);
  xclient::Sync();
  // Lets repeats already on their way arrive before the key-downs are counted for parity.
  Pump(200);
  // The window starts restored, so 3 key-downs toggle on, off and on and leave it maximised, while
  // 4 leave it restored.
  const bool odd = (form->ReturnDowns - downs) % 2 == 1;
  EXPECT_EQ(form->FMaximized, odd) << form->ReturnDowns - downs << " key-downs";
  EXPECT_TRUE(WaitFor(odd));
  if (odd) Tap("Return");
  EXPECT_TRUE(WaitFor(false));
}

TEST_F(Window, AfterTheWindowManagerMaximisedItEnterRestores) {
  xclient::WmMaximize(id, true);
  ASSERT_TRUE(WaitFor(true));
  EXPECT_TRUE(form->FMaximized) << "the window manager's maximise counts as the system command";
  ExpectProjectionFollowedEveryResize();

  Tap("Return");
  EXPECT_FALSE(form->FMaximized);
  ASSERT_TRUE(WaitFor(false));
  ExpectProjectionFollowedEveryResize();

  // And the window manager's restore clears the flag: Enter maximises again.
  Tap("Return");
  ASSERT_TRUE(WaitFor(true));
  xclient::WmMaximize(id, false);
  ASSERT_TRUE(WaitFor(false));
  EXPECT_FALSE(form->FMaximized);
  Tap("Return");
  EXPECT_TRUE(form->FMaximized);
  ASSERT_TRUE(WaitFor(true));
  Tap("Return");
  ASSERT_TRUE(WaitFor(false));
}

TEST_F(Window, EveryResizeAppliesTheProjectionAndDrawsAFrame) {
  struct Size {
    int width, height;
  };
  // One wide size, one taller than wide (aspect about 0.39), then back to the starting size, so
  // every step really changes the size.
  for (Size size : {Size{600, 400}, Size{301, 777}, Size{868, 475}}) {
    form->Frames = 0;
    xclient::Resize(id, size.width, size.height);
    ASSERT_TRUE(Pump(3000, [&] { return form->ClientWidth() == size.width && form->ClientHeight() == size.height; }))
        << form->ClientWidth() << "x" << form->ClientHeight();
    Pump(50);
    // At least one frame for each recorded resize. More are allowed, since other events may draw
    // too.
    EXPECT_GE(form->Frames, int(form->Resizes.size()));
    ExpectProjectionFollowedEveryResize();
  }
}

// F1 opens the box from the key handler; the test looks at it from a timer
// that runs inside the box's own loop, then answers it with Return.
TEST_F(Window, AboutBoxShowsTheVersionsInUseWhileTheRotationGoesOn) {
  ConsumeQuitMessage();  // an earlier test's form's, which would end the box's loop at once
  const xclient::Rect client = xclient::ClientRect(id);
  xclient::MoveTo(client.X + 400, client.Y + 200);
  xclient::Button(1, true);
  // The 10 pixel move before the release gives the drag its speed, which the rotation keeps once
  // the button is up.
  xclient::MoveTo(client.X + 410, client.Y + 200);
  xclient::Button(1, false);
  xclient::Sync();
  ASSERT_TRUE(Pump(2000, [&] { return form->FTimer->Enabled(); })) << "the drag did not start the rotation";

  struct Seen {
    std::string text, caption;
    UINT type = 0;
    unsigned long box = 0;
    bool modal = false;
    bool ownedByTheForm = false;
    int frames = 0;
    float phi = 0;
    int framesLater = 0;
    float phiLater = 0;
    bool answered = false;
  } seen;
  // Supplies the caption by which the timer below finds the box on screen.
  orvane::platform::ListenToMessageBoxes([&](const std::string& text, const std::string& caption, UINT type) {
    seen.text = text;
    seen.caption = caption;
    seen.type = type;
  });
  using Clock = std::chrono::steady_clock;
  std::optional<Clock::time_point> found;
  // Works in two stages. It retries until the box exists and takes the first sample, then over 300
  // ms later takes the second and presses Return.
  auto look = RunningBackend()->CreateTimer([&] {
    if (!seen.box) {
      if (seen.caption.empty() || !(seen.box = xclient::FindWindow(seen.caption))) return;
      found = Clock::now();
      const std::vector<std::string> state = xclient::AtomNames(seen.box, "_NET_WM_STATE");
      seen.modal = std::find(state.begin(), state.end(), "_NET_WM_STATE_MODAL") != state.end();
      seen.ownedByTheForm = xclient::TransientFor(seen.box) == id;
      seen.frames = form->Frames;
      seen.phi = form->FPhi;
    } else if (!seen.answered && Clock::now() - *found > std::chrono::milliseconds(300)) {
      seen.framesLater = form->Frames;
      seen.phiLater = form->FPhi;
      // Set before the key is sent, so later ticks cannot answer the box again.
      seen.answered = true;
      xclient::Focus(seen.box);
      xclient::Tap("Return");
      xclient::Sync();
    }
  });
  look->Start(20);
  form->Frames = 0;
  xclient::Tap("F1");
  xclient::Sync();
  const bool closed = Pump(6000, [&] { return seen.answered && !xclient::Viewable(seen.box); });
  look->Stop();
  // The listener and the timer hold references to locals of this test, so both are put out of
  // action before it ends.
  orvane::platform::ListenToMessageBoxes({});
  if (seen.box && xclient::Viewable(seen.box)) xclient::DestroyWindow(seen.box);  // must not hang the test

  ASSERT_NE(seen.box, 0u) << "no box on screen";
  EXPECT_EQ(seen.caption, "TOrvane");
  EXPECT_EQ(seen.type, UINT(MB_ICONINFORMATION)) << "an information box with its OK";
  EXPECT_TRUE(seen.modal);
  EXPECT_TRUE(seen.ownedByTheForm);
  const std::string gl = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const std::string glu = reinterpret_cast<const char*>(gluGetString(GLU_VERSION));
  EXPECT_EQ(seen.text, "Orvane 1.1\n\nOpenGL, wersja " + gl + "\nGLU, wersja " + glu);
  EXPECT_GE(seen.frames, 1) << "the key handler's frame, before the box";
  EXPECT_GE(seen.framesLater - seen.frames, 10) << "ticks draw behind the box";
  // A plain difference is enough as long as the angle does not wrap at 360 between the samples;
  // the drag left it at only about 2 degrees.
  EXPECT_GE(seen.phiLater - seen.phi, 10) << "1 degree per tick";
  EXPECT_TRUE(closed) << "Return closed it";
  EXPECT_TRUE(form->FTimer->Enabled());
}

}  // namespace
