// Free rotation: which mouse events start and stop the timer, what a tick
// adds, and how the damping slows the speeds to an exact stop.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <utility>

#include "interaction/typed_input.h"

namespace {

using namespace input;

class FreeRotation : public TypedInputTest<ProbeForm1> {
protected:
  // A left drag whose last step is (dx, dy).
  void Flick(int dx, int dy) { in->Drag(MouseButton::Left, {400, 200}, {400 + dx, 200 + dy}); }
  void Coast(float sx, float sy, float damping) {
    form->FMouseSpeedX = sx;
    form->FMouseSpeedY = sy;
    form->SetSwobodneObrotyWygaszanie(damping);
    form->FTimer->SetEnabled(true);
  }
  void Tick() { form->FreeRotationStep(form->FTimer); }
};

TEST_F(FreeRotation, AMovingReleaseStartsItAndAnyPressStopsIt) {
  Flick(10, -3);
  EXPECT_TRUE(form->FTimer->Enabled());
  EXPECT_EQ(form->FMouseSpeedX, 10.0f);
  EXPECT_EQ(form->FMouseSpeedY, -3.0f);
  EXPECT_EQ(form->FTimer->Interval(), 10u);

  for (MouseButton button : {MouseButton::Left, MouseButton::Right}) {
    Flick(10, 0);
    ASSERT_TRUE(form->FTimer->Enabled());
    Tick();
    const float phi = form->FPhi;
    in->Press({50, 60}, button);
    EXPECT_FALSE(form->FTimer->Enabled());
    EXPECT_EQ(form->FMouseSpeedX, 0.0f);
    EXPECT_EQ(form->FPhi, phi) << "the angle stays where the last tick left it";
    in->Release({50, 60}, button);
    EXPECT_FALSE(form->FTimer->Enabled()) << "a release without a move starts nothing";
  }

  // A drag held still before its release still coasts with its last step.
  in->Press({400, 200}, MouseButton::Left);
  in->Move({406, 198});
  Pump(300);
  in->Release({406, 198}, MouseButton::Left);
  EXPECT_TRUE(form->FTimer->Enabled());
  EXPECT_EQ(form->FMouseSpeedX, 6.0f);
  EXPECT_EQ(form->FMouseSpeedY, -2.0f);

  form->SetSwobodneObroty(false);
  Flick(10, 0);
  EXPECT_FALSE(form->FTimer->Enabled()) << "free rotation off";
  form->SetSwobodneObroty(true);
  Flick(10, 0);
  form->SetSwobodneObroty(false);
  EXPECT_TRUE(form->FTimer->Enabled()) << "switching the property off does not stop a rotation";
}

// A press and a second one within the double-click time and 5 pixels: the
// second is the double click, which neither stops a rotation nor moves the
// drag's origin.
TEST_F(FreeRotation, TheSecondPressOfADoubleClickIsNoPress) {
  for (MouseButton button : {MouseButton::Left, MouseButton::Right}) {
    SCOPED_TRACE(button == MouseButton::Left ? "left" : "right");
    in->Press({30, 40}, button);
    in->Release({30, 40}, button);
    Coast(10, 0, 0);
    in->DoubleClickPress({33, 42}, button);
    EXPECT_TRUE(form->FTimer->Enabled());
    EXPECT_EQ(form->FMouseSpeedX, 10.0f);
    EXPECT_EQ(form->FMouseDownX, 30) << "the drag origin stays";
    in->Release({33, 42}, button);
  }
  Flick(10, 0);
  ASSERT_TRUE(form->FTimer->Enabled());
  form->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(30, 40));
  form->Perform(WM_RBUTTONDBLCLK, MK_RBUTTON, MAKELPARAM(30, 40));
  EXPECT_TRUE(form->FTimer->Enabled());
  EXPECT_EQ(form->FMouseSpeedX, 10.0f);
  EXPECT_EQ(form->FMouseDownX, 400) << "the drag origin stays";
  // The middle button does nothing either.
  in->Press({30, 40}, MouseButton::Middle);
  EXPECT_TRUE(form->FTimer->Enabled());
  in->Release({30, 40}, MouseButton::Middle);
}

// The demo's damping is 0: the timer keeps ticking at 10 ms, each tick adds
// interval x speed x 0.01 and draws one frame, and nothing slows it.
TEST_F(FreeRotation, TicksTurnByIntervalTimesSpeedAndWithoutDampingNeverStop) {
  ASSERT_EQ(form->GetSwobodneObrotyWygaszanie(), 0.0f);
  form->ShowStatus = true;
  form->FPhi = 355;
  Flick(10, -2);
  form->SetCaption("before");
  form->Frames = 0;
  // About 30 ticks in 300 ms; a loaded machine may need longer for 20.
  Pump(2000, [&] { return form->Frames >= 20; });
  const int ticks = form->Frames;
  EXPECT_GE(ticks, 20);
  EXPECT_TRUE(form->FTimer->Enabled());
  EXPECT_EQ(form->FMouseSpeedX, 10.0f);
  EXPECT_EQ(form->FMouseSpeedY, -2.0f);
  EXPECT_EQ(form->FPhi, 357.0f + ticks) << "1 degree per tick, not folded";  // 355 + 2 of the drag
  EXPECT_NEAR(form->FTheta, 359.6 - 0.2 * ticks, 1e-3) << "-0.4 of the drag, folded on release";
  EXPECT_EQ(form->Caption(), "before") << "no rotation status without damping";

  // The step follows the configured interval, not the time that passed.
  form->FTimer->SetInterval(25);
  const float phi = form->FPhi;
  Tick();
  EXPECT_EQ(form->FPhi, phi + 2.5f);

  // A negative damping is taken as none.
  form->SetSwobodneObrotyWygaszanie(-0.5f);
  Tick();
  EXPECT_EQ(form->FMouseSpeedX, 10.0f);
  EXPECT_TRUE(form->FTimer->Enabled());
}

// A long coast leaves the angles far outside 0..360 and the release folds
// them by one turn only; past 2048 degrees, where the float would start to
// eat the step, a tick drops whole turns instead.
TEST_F(FreeRotation, ALongCoastGrowsUnfoldedTo2048ThenDropsWholeTurns) {
  struct Case {
    const char* name;
    float start, speed;
    int ticks;
    float end;      // after the ticks
    float release;  // after a press and a release where it stands
  };
  const Case cases[] = {
      {"up to 2047 unfolded", 2040, 10, 7, 2047, 1687},
      {"-2047 unfolded", -2040, -10, 7, -2047, -1687},
      {"2048 drops five turns", 2047.5f, 10, 1, 248.5f, 248.5f},
      {"-2048 drops five, lands in 0..360", -2047, -10, 1, 112, 112},
      {"1 degree a tick across it", 2046, 10, 3, 249, 249},
      // 1e6 + 0.1 rounds to 1e6 + 0.125 in single precision, once.
      {"an angle set far out drops its turns at the first tick", 1e6f, 1, 1, 280.125f, 280.125f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool phi : {true, false}) {
      Coast(phi ? c.speed : 0, phi ? 0 : c.speed, 0);
      float& angle = phi ? form->FPhi : form->FTheta;
      form->FPhi = form->FTheta = 0;
      angle = c.start;
      for (int i = 0; i < c.ticks; ++i) Tick();
      EXPECT_FLOAT_EQ(angle, c.end) << (phi ? "phi" : "theta");
      // The tick's frame turned the scene by that angle: cos and sin of it
      // in the model-view matrix (about y: m[0], m[8]; about x: m[5], m[6]).
      const auto m = GetMatrix(GL_MODELVIEW_MATRIX);
      const double rad = c.end * M_PI / 180;
      EXPECT_NEAR(m[phi ? 0 : 5], std::cos(rad), 1e-5);
      EXPECT_NEAR(m[phi ? 8 : 6], std::sin(rad), 1e-5);
      in->Press({100, 100}, MouseButton::Left);
      in->Release({100, 100}, MouseButton::Left);
      EXPECT_FLOAT_EQ(angle, c.release) << (phi ? "phi" : "theta");
    }
  }
}

TEST_F(FreeRotation, DampingSlowsEachSpeedLinearlyToAnExactStop) {
  Coast(10, -2, 0.3f);
  form->FPhi = form->FTheta = 0;
  Tick();
  EXPECT_FLOAT_EQ(form->FPhi, 1);
  EXPECT_FLOAT_EQ(form->FTheta, -0.2f);
  EXPECT_FLOAT_EQ(form->FMouseSpeedX, 9.97f);
  EXPECT_FLOAT_EQ(form->FMouseSpeedY, -1.97f);

  int ticks = 1;
  int yStoppedAt = 0;
  while (form->FTimer->Enabled() && ticks < 1000) {
    const float x = form->FMouseSpeedX, y = form->FMouseSpeedY;
    Tick();
    ++ticks;
    if (form->FTimer->Enabled()) {
      EXPECT_NEAR(x - form->FMouseSpeedX, 0.03, 1e-5) << "tick " << ticks;
      if (form->FMouseSpeedY != 0) {
        EXPECT_NEAR(form->FMouseSpeedY - y, 0.03, 1e-5) << "tick " << ticks;
      }
    }
    ASSERT_LE(form->FMouseSpeedY, 0.0f) << "the speed about x never changes sign";
    if (y != 0 && form->FMouseSpeedY == 0) yStoppedAt = ticks;
  }
  EXPECT_EQ(yStoppedAt, 67) << "-2 + 66 x 0.03 leaves -0.02, which the 67th tick takes to 0";
  EXPECT_FALSE(form->FTimer->Enabled());
  EXPECT_EQ(form->FMouseSpeedX, 0.0f);
  EXPECT_EQ(form->FMouseSpeedY, 0.0f);
  EXPECT_NEAR(ticks, 333, 1) << "10 / 0.03";
  EXPECT_EQ(form->Frames, ticks) << "one frame per tick, none for the stop";
}

TEST_F(FreeRotation, TheLastDecrementAndTheThreshold) {
  struct Case {
    const char* name;
    float sx, sy, damping;
    float afterX, afterY;
    bool running;
  };
  const float nearest = 0.01f;  // just below 0.01
  const float above = std::nextafter(0.01f, 1.0f);
  const Case cases[] = {
      {"0.02 facing 0.03 becomes 0, not -0.01", 0.02f, 5, 0.3f, 0, 5 - 0.03f, true},
      {"-0.02 facing 0.03 becomes 0", -0.02f, 5, 0.3f, 0, 5 - 0.03f, true},
      {"the float nearest 0.01 is below the threshold", nearest, 0, 1e-30f, 0, 0, false},
      {"the next float up is not", above, 0, 1e-30f, above, 0, true},
      {"one axis still: only the other turns", 0, 1, 0.3f, 0, 0.97f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Coast(c.sx, c.sy, c.damping);
    form->FPhi = form->FTheta = 0;
    Tick();
    EXPECT_EQ(form->FMouseSpeedX, c.afterX);
    EXPECT_FLOAT_EQ(form->FMouseSpeedY, c.afterY);
    EXPECT_EQ(form->FTimer->Enabled(), c.running);
    if (c.sx == 0) {
      EXPECT_EQ(form->FPhi, 0.0f);
    }
    form->FTimer->SetEnabled(false);
  }
}

TEST_F(FreeRotation, StatusShowsTheDecayedSpeedsAndEndsAtZero) {
  form->ShowStatus = true;
  Coast(0.5f, 0, 0.3f);
  Tick();
  EXPECT_EQ(form->Caption(), "Szybkosc obrotow: Phi=" + FloatToStr(0.47f) + ", Theta=0");
  while (form->FTimer->Enabled()) Tick();
  EXPECT_EQ(form->Caption(), "Szybkosc obrotow: Phi=0, Theta=0");
}

// A form that draws nothing: a coast of many hours runs in a moment.
class Coaster : public ProbeForm1 {
public:
  using ProbeForm1::ProbeForm1;
  void RenderFrame() override { ++Frames; }
};

// How far the turn of each hour lags or leads interval x speed x 0.01 per tick.
struct Drift {
  double hour6, hour24, hour48;  // the 6th, 24th and 48th hour
  double overall;                // the whole 48 hours
};

// Coasts for 48 hours of 10 ms ticks at the given speeds, without damping.
std::pair<Drift, Drift> CoastFor48Hours(float sx, float sy) {
  Coaster* form = MakeForm<Coaster>();
  form->SetSwobodneObrotyWygaszanie(0);
  form->FTimer->SetEnabled(false);  // the ticks are ours
  form->FPhi = form->FTheta = 0;
  form->FMouseSpeedX = sx;
  form->FMouseSpeedY = sy;
  constexpr long kHour = 100 * 3600;
  const double perTick[2] = {sx * 0.1, sy * 0.1};
  double turned[2] = {0, 0};     // unwrapped, from the start
  double hourStart[2] = {0, 0};  // `turned` when the hour began
  Drift drift[2] = {};
  for (long tick = 1; tick <= 48 * kHour; ++tick) {
    const double before[2] = {form->FPhi, form->FTheta};
    form->FreeRotationStep(form->FTimer);
    const double after[2] = {form->FPhi, form->FTheta};
    for (int a = 0; a < 2; ++a) turned[a] += std::remainder(after[a] - before[a], 360.0);
    if (tick % kHour) continue;
    const long hour = tick / kHour;
    for (int a = 0; a < 2; ++a) {
      const double error = (turned[a] - hourStart[a]) / (kHour * perTick[a]) - 1;
      if (hour == 6) drift[a].hour6 = error;
      if (hour == 24) drift[a].hour24 = error;
      if (hour == 48) drift[a].hour48 = error;
      hourStart[a] = turned[a];
    }
  }
  for (int a = 0; a < 2; ++a) drift[a].overall = turned[a] / (48 * kHour * perTick[a]) - 1;
  delete form;
  return {drift[0], drift[1]};
}

// Without damping a coast turns at its rate for as long as it runs, however
// large the angle has grown.
TEST(Coast, KeepsItsRateForDays) {
  struct Case {
    float sx, sy;
  };
  for (const Case& c : {Case{1, -1}, Case{7, -3}}) {
    const auto [phi, theta] = CoastFor48Hours(c.sx, c.sy);
    for (const auto& [name, d] : {std::pair{"phi", phi}, std::pair{"theta", theta}}) {
      SCOPED_TRACE(testing::Message() << name << " at speed " << (name[0] == 'p' ? c.sx : c.sy));
      std::printf("speed %g %s: rate error hour 6 %+.4f%%, hour 24 %+.4f%%, hour 48 %+.4f%%, 48 h %+.4f%%\n",
                  name[0] == 'p' ? c.sx : c.sy, name, 100 * d.hour6, 100 * d.hour24, 100 * d.hour48, 100 * d.overall);
      EXPECT_LT(std::fabs(d.hour6), 1e-3);
      EXPECT_LT(std::fabs(d.hour24), 1e-3);
      EXPECT_LT(std::fabs(d.hour48), 1e-3);
      EXPECT_LT(std::fabs(d.overall), 1e-3);
    }
  }
}

}  // namespace
