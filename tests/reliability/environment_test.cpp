// Faults of the environment and input at its edges, in the real layer on a
// real X server: degenerate window sizes, pointer fields at the 16-bit edges
// (sent as Qt's events, so on Qt alone), keys held and modified, boxes over
// boxes. (Set-up failures: tests/platform/setup_failure_test.cpp.)
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#include "support/finite.h"
#include "support/frame_pixels.h"
#include "support/posted_quit.h"
#include "support/probe.h"
#include "support/x_client.h"

#ifdef ORVANE_WITH_QT
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include "support/qt_probe.h"
#endif

namespace {

bool CameraFinite(ProbeForm1& f) {
  return AllFinite({f.FPhi, f.FTheta, f.FR, f.FX, f.FY, f.FDragPhi, f.FDragTheta, f.FDragX, f.FDragY, f.FMouseSpeedX,
                    f.FMouseSpeedY}) &&
         f.FR > 0;
}

void Delete(TForm* form) {
  delete form;
  ConsumeQuitMessage();
}

// A demo form on screen, active, with its first frames drawn.
class Shown : public testing::Test {
protected:
  void SetUp() override {
    form = MakeForm<ProbeForm1>();
    window = WindowOf(*form);
    form->Show();
    ASSERT_TRUE(Pump(5000, [&] { return window->Exposed(); }));
    id = XWindowOf(*form);
    ASSERT_TRUE(Activate());
    Pump(100);
  }
  void TearDown() override { Delete(form); }

  bool Activate() {
    xclient::WmActivate(id);
    return Pump(5000, [&] { return xclient::FocusedClient() == id; });
  }

  ProbeForm1* form = nullptr;
  FormWindow* window = nullptr;
  unsigned long id = 0;
};

// ---- window sizes

TEST_F(Shown, DegenerateSizesLeaveNoNanAndTheNextRealSizeDrawsRight) {
  struct Size {
    int width, height;
  };
  for (Size size : {Size{0, 300}, Size{300, 0}, Size{0, 0}, Size{1, 1}, Size{1, 2000}, Size{4000, 1}}) {
    // X has no empty windows: the server gets 1 for 0, the form the 0 as sent.
    xclient::Resize(id, std::max(size.width, 1), std::max(size.height, 1));
    Pump(150);
    form->Perform(WM_SIZE, 0, MAKELPARAM(WORD(size.width), WORD(size.height)));
    EXPECT_TRUE(AllFinite(GetMatrix(GL_PROJECTION_MATRIX))) << size.width << "x" << size.height;
    EXPECT_TRUE(AllFinite(GetMatrix(GL_MODELVIEW_MATRIX))) << size.width << "x" << size.height;
  }
  xclient::WmIconify(id);
  EXPECT_TRUE(Pump(3000, [&] { return window->State() == WindowState::Minimized; }));
  Pump(100);
  form->Perform(WM_PAINT, 0, 0);
  EXPECT_TRUE(AllFinite(GetMatrix(GL_PROJECTION_MATRIX)));
  ShowWindow(form->GetHandle(), SW_RESTORE);
  Activate();
  xclient::Resize(id, 400, 300);
  ASSERT_TRUE(
      Pump(3000, [&] { return window->Exposed() && form->ClientWidth() == 400 && form->ClientHeight() == 300; }));
  Pump(100);
  const auto p = GetMatrix(GL_PROJECTION_MATRIX);
  EXPECT_FLOAT_EQ(p[0], 3.0f);  // 2 near / (right - left)
  EXPECT_FLOAT_EQ(p[5], 4.0f);  // the same over the aspect 300/400
  // The sphere is round and centred: lit pixels span the same in x and y.
  form->RenderFrame();
  const Frame frame{400, 300, ReadPixels(400, 300, GL_BACK)};
  const Box lit = BoxWhere(400, 300, [&](int x, int y) {
    const Rgb p = frame.At(x, y);
    return p.r + p.g + p.b > 30;
  });
  ASSERT_FALSE(lit.Empty()) << "nothing drawn";
  EXPECT_NEAR((lit.MinX + lit.MaxX) / 2.0, 200, 3);
  EXPECT_NEAR((lit.MinY + lit.MaxY) / 2.0, 150, 3);
  EXPECT_NEAR(lit.MaxX - lit.MinX, lit.MaxY - lit.MinY, 4);
  EXPECT_NEAR(lit.MaxX - lit.MinX, 120, 8);  // radius 1 at distance 10, a third of the half width per unit of tan
}

#ifdef ORVANE_WITH_QT
// ---- pointer fields at their edges, as Qt's events: no real pointer gets
// there, and these check the Qt backend's translation of them.

void Mouse(QWindow* w, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &e);
}

void Wheel(QWindow* w, QPoint angle) {
  QWheelEvent e(QPointF(50, 50), w->mapToGlobal(QPointF(50, 50)), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(w, &e);
}

TEST_F(Shown, PointerFieldsAtTheSixteenBitEdges) {
  if (!OnQt()) GTEST_SKIP() << "Qt's own events";
  QWindow* window = QtWindowOf(*form);
  const int w = Screen->Width(), h = Screen->Height();
  struct Move {
    QPointF at;
    int x, y;  // the position the drag must see
  };
  for (const Move& m :
       {Move{{0, 0}, 0, 0}, Move{{-1, -10}, -1, -10}, Move{{double(w), double(h)}, w, h},
        Move{{w + 1.0, h + 1.0}, w + 1, h + 1}, Move{{32767, 32767}, 32767, 32767},
        Move{{32768, -32768}, -32768, -32768}, Move{{65535, 65535}, -1, -1}, Move{{65536 + 7, -65536 - 7}, 7, -7}}) {
    Mouse(window, QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton);
    Mouse(window, QEvent::MouseMove, m.at, Qt::NoButton, Qt::LeftButton);
    EXPECT_FLOAT_EQ(form->FDragPhi, float((m.x - 100) / 5.0)) << m.at.x();
    EXPECT_FLOAT_EQ(form->FDragTheta, float((m.y - 100) / 5.0)) << m.at.y();
    Mouse(window, QEvent::MouseButtonRelease, m.at, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(CameraFinite(*form));
  }
  // A press is read as signed as a move: 65535 is -1.
  Mouse(window, QEvent::MouseButtonPress, {65535, 65535}, Qt::RightButton, Qt::RightButton);
  EXPECT_EQ(form->FMouseDownX, -1);
  EXPECT_EQ(form->FMouseDownY, -1);
  Mouse(window, QEvent::MouseButtonRelease, {65535, 65535}, Qt::RightButton, Qt::NoButton);
  // A press at one edge and a move to the other: the largest jump a field allows.
  Mouse(window, QEvent::MouseButtonPress, {32767, 32767}, Qt::RightButton, Qt::RightButton);
  Mouse(window, QEvent::MouseMove, {-32768, -32768}, Qt::NoButton, Qt::RightButton);
  EXPECT_FLOAT_EQ(form->FDragX, float(-65535 / 75.0));
  EXPECT_FLOAT_EQ(form->FDragY, float(65535 / 75.0));
  Mouse(window, QEvent::MouseButtonRelease, {-32768, -32768}, Qt::RightButton, Qt::NoButton);
  form->FTimer->SetEnabled(false);
  EXPECT_TRUE(CameraFinite(*form));
  EXPECT_TRUE(AllFinite(GetMatrix(GL_MODELVIEW_MATRIX)));
}

TEST_F(Shown, WheelDeltasZeroHugeAndSideways) {
  if (!OnQt()) GTEST_SKIP() << "Qt's own events";
  QWindow* window = QtWindowOf(*form);
  struct Turn {
    QPoint angle;
    float factor;
  };
  for (const Turn& t : {Turn{{0, 0}, 1.0f}, Turn{{120, 0}, 1.0f}, Turn{{0, 1}, 1.1f}, Turn{{0, 1000000}, 1.1f},
                        Turn{{0, -1000000}, 0.9f}, Turn{{0, 32768}, 1.1f}, Turn{{0, -32769}, 0.9f}}) {
    const float before = form->FR;
    const int frames = form->Frames;
    Wheel(window, t.angle);
    EXPECT_FLOAT_EQ(form->FR, float(before * double(t.factor))) << t.angle.x() << "," << t.angle.y();
    EXPECT_EQ(form->Frames - frames, t.factor == 1.0f ? 0 : 1) << t.angle.x() << "," << t.angle.y();
  }
  // A wheel spun on and on either way keeps the camera usable: no infinite
  // or zero distance, and the way back still works. (Some nine hundred turns
  // from 10 reach the edges; start next to them.)
  form->FR = 3.0e38f;
  for (int i = 0; i < 5; ++i) Wheel(window, {0, 120});
  EXPECT_TRUE(CameraFinite(*form)) << form->FR;
  EXPECT_TRUE(AllFinite(GetMatrix(GL_MODELVIEW_MATRIX)));
  form->FR = 1.0e-37f;
  for (int i = 0; i < 100; ++i) Wheel(window, {0, -120});
  EXPECT_TRUE(CameraFinite(*form)) << form->FR;
  EXPECT_TRUE(AllFinite(GetMatrix(GL_MODELVIEW_MATRIX)));
  const float low = form->FR;
  Wheel(window, {0, 120});
  EXPECT_GT(form->FR, low);
}

#endif  // ORVANE_WITH_QT

// ---- keys, through the X server

struct GlSwitches {
  std::vector<bool> on;
  float ambient;
  bool room, texture;
  bool operator==(const GlSwitches&) const = default;
};

GlSwitches Switches(ProbeForm1& f) {
  GlSwitches s{{}, f.GetNatezenieSwiatlaOtoczenia(), f.GetNieruchomyPokoj(), f.GetTeksturowanie()};
  for (GLenum c : {GL_LIGHT0, GL_LIGHT1, GL_LIGHT2, GL_LIGHT3, GL_LIGHT4, GL_LIGHT5, GL_LIGHT6, GL_LIGHT7,
                   GL_POINT_SMOOTH, GL_LINE_SMOOTH, GL_POLYGON_SMOOTH, GL_BLEND, GL_FOG})
    s.on.push_back(glIsEnabled(c));
  return s;
}

TEST_F(Shown, EveryKeyWithEveryModifierChangesNothingAndNothingSticks) {
  const std::vector<std::string> keys = {"0",  "1",   "2",     "3",      "4",           "5",    "6",     "7",
                                         "8",  "9",   "equal", "plus",   "minus",       "a",    "b",     "m",
                                         "n",  "t",   "z",     "space",  "Tab",         "Left", "Up",    "F2",
                                         "F5", "F12", "KP_0",  "KP_Add", "KP_Subtract", "Home", "Delete"};
  const std::vector<std::vector<std::string>> modifiers = {{"Shift_L"},
                                                           {"Control_L"},
                                                           {"Alt_L"},
                                                           {"Shift_R", "Control_R"},
                                                           {"Control_L", "Alt_L"},
                                                           {"Shift_L", "Alt_L"},
                                                           {"Shift_L", "Control_L", "Alt_L"}};
  const GlSwitches before = Switches(*form);
  const int frames = form->Frames;
  int sent = 0;
  for (const auto& key : keys)
    for (const auto& held : modifiers) {
      ASSERT_TRUE(xclient::Tap(key, held)) << key;
      ++sent;
    }
  xclient::Sync();
  // Every key-down draws a frame, the modifier keys' own included.
  Pump(5000, [&] { return form->Frames - frames >= sent; });
  Pump(200);
  EXPECT_GE(form->Frames - frames, sent);
  EXPECT_TRUE(Switches(*form) == before);
  EXPECT_FALSE(form->FMaximized);
  // Some of these combinations are the window manager's own (openbox opens its
  // window menu on Alt+space) and may leave it holding the keyboard: close
  // that first, it is not ours.
  for (int i = 0; i < 10 && xclient::KeyboardGrabbedElsewhere(); ++i) {
    xclient::Tap("Escape");
    Pump(100);
  }
  ASSERT_FALSE(xclient::KeyboardGrabbedElsewhere());
  // The modifiers are up again: plain keys act at once.
  xclient::Tap("0");
  xclient::Tap("b");
  ASSERT_TRUE(Pump(2000, [&] { return glIsEnabled(GL_LIGHT0) && !glIsEnabled(GL_BLEND); }));
}

TEST_F(Shown, AKeyHeldForSecondsActsOncePerRepeatAndEndsClean) {
  if (!xclient::AutoRepeatOn()) GTEST_SKIP() << "the X server does not repeat keys";
  xclient::SetRepeat(300, 10);  // a fast typist's setting: a hundred repeats a second
  // Until the repeats queued behind a release are handled (a program on a
  // loaded machine draws fewer than a hundred frames a second): no frame for 300 ms.
  const auto drained = [&] {
    int seen = form->Frames;
    auto since = std::chrono::steady_clock::now();
    Pump(15000, [&] {
      if (form->Frames != seen) seen = form->Frames, since = std::chrono::steady_clock::now();
      return std::chrono::steady_clock::now() - since > std::chrono::milliseconds(300);
    });
  };
  const int frames = form->Frames;
  const bool lightWas = glIsEnabled(GL_LIGHT5);
  xclient::Key("5", true);
  Pump(2000);
  xclient::Key("5", false);
  drained();
  const int presses = form->Frames - frames;  // one frame for each press, repeats included
  EXPECT_GT(presses, 10) << "the key did not repeat";
  EXPECT_EQ(bool(glIsEnabled(GL_LIGHT5)), presses % 2 ? !lightWas : lightWas);
  // Plus held until well past the top: the intensity stops at 1 exactly.
  xclient::Key("equal", true);
  Pump(600, [&] { return form->GetNatezenieSwiatlaOtoczenia() > 0; });
  Pump(6000, [&] { return form->GetNatezenieSwiatlaOtoczenia() >= 1.0f; });
  Pump(300);  // and on past the top
  xclient::Key("equal", false);
  drained();
  const float top = form->GetNatezenieSwiatlaOtoczenia();
  // Nothing stuck: the next plain key is one press.
  const int after = form->Frames;
  xclient::Tap("7");
  Pump(2000, [&] { return form->Frames > after; });
  Pump(200);
  EXPECT_EQ(form->Frames - after, 1);
  EXPECT_TRUE(glIsEnabled(GL_LIGHT7));
  EXPECT_EQ(top, 1.0f);
}

// ---- boxes

// Steps run from a timer, so that they go on inside a modal box's own loop.
class Script {
public:
  explicit Script(std::vector<std::function<bool()>> steps) : FSteps(std::move(steps)) {
    FTimer = RunningBackend()->CreateTimer([this] {
      while (FNext < FSteps.size() && FSteps[FNext]()) ++FNext;
    });
    FTimer->Start(20);
  }
  bool Done() const { return FNext == FSteps.size(); }
  size_t Step() const { return FNext; }

private:
  std::vector<std::function<bool()>> FSteps;
  size_t FNext = 0;
  std::unique_ptr<LoopTimer> FTimer;
};

// The about boxes on screen.
int OpenBoxes() {
  int n = 0;
  for (unsigned long w : xclient::TitledWindows()) n += xclient::Title(w) == "TOrvane";
  return n;
}

TEST_F(Shown, F1OverTheAboutBoxAndEscInsideItKeepOneBoxAndLoseNothing) {
  using Clock = std::chrono::steady_clock;
  Clock::time_point since;
  const auto elapsedMs = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
  };
  int most = 0;
  const bool blendWas = glIsEnabled(GL_BLEND);
  Script script({
      [&] { return xclient::Tap("F1"); },
      [&] { return OpenBoxes() == 1; },
      [&] {
        xclient::Tap("F1");
        xclient::Tap("F1");
        since = Clock::now();
        return true;
      },
      [&] {
        most = std::max(most, OpenBoxes());
        return elapsedMs() > 400;
      },
      [&] { return xclient::Tap("Escape"); },
      [&] { return OpenBoxes() == 0; },
      [&] {
        since = Clock::now();
        return true;
      },
      [&] { return elapsedMs() > 300; },
  });
  ASSERT_TRUE(Pump(10000, [&] { return script.Done(); })) << "stuck at step " << script.Step();
  EXPECT_EQ(most, 1);
  EXPECT_FALSE(Application->Terminated()) << "Esc in the box reached the form";
  EXPECT_TRUE(window->Visible());
  // Keys reach the form again.
  Activate();
  xclient::Tap("b");
  EXPECT_TRUE(Pump(2000, [&] { return bool(glIsEnabled(GL_BLEND)) != blendWas; }));
}

}  // namespace
