// Free rotation: which mouse events start and stop the timer, what a tick
// adds, and how the damping slows the speeds to an exact stop.
#include <gtest/gtest.h>

#include <cmath>

#include "interaction/qt_input.h"
#include "support/probe.h"

namespace {

using namespace input;

class FreeRotation : public FormTest<ProbeForm1> {
protected:
  // A left drag whose last step is (dx, dy).
  void Flick(int dx, int dy) { Drag(w, Qt::LeftButton, {400, 200}, {400 + dx, 200 + dy}); }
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

  for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
    Flick(10, 0);
    ASSERT_TRUE(form->FTimer->Enabled());
    Tick();
    const float phi = form->FPhi;
    Press(w, {50, 60}, button);
    EXPECT_FALSE(form->FTimer->Enabled());
    EXPECT_EQ(form->FMouseSpeedX, 0.0f);
    EXPECT_EQ(form->FPhi, phi) << "the angle stays where the last tick left it";
    Release(w, {50, 60}, button);
    EXPECT_FALSE(form->FTimer->Enabled()) << "a release without a move starts nothing";
  }

  form->SetSwobodneObroty(false);
  Flick(10, 0);
  EXPECT_FALSE(form->FTimer->Enabled()) << "free rotation off";
  form->SetSwobodneObroty(true);
  Flick(10, 0);
  form->SetSwobodneObroty(false);
  EXPECT_TRUE(form->FTimer->Enabled()) << "switching the property off does not stop a rotation";
}

TEST_F(FreeRotation, TheSecondPressOfADoubleClickIsNoPress) {
  Flick(10, 0);
  ASSERT_TRUE(form->FTimer->Enabled());
  Mouse(w, QEvent::MouseButtonDblClick, {30, 40}, Qt::LeftButton, Qt::LeftButton);
  Mouse(w, QEvent::MouseButtonDblClick, {30, 40}, Qt::RightButton, Qt::RightButton);
  form->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(30, 40));
  form->Perform(WM_RBUTTONDBLCLK, MK_RBUTTON, MAKELPARAM(30, 40));
  EXPECT_TRUE(form->FTimer->Enabled());
  EXPECT_EQ(form->FMouseSpeedX, 10.0f);
  EXPECT_EQ(form->FMouseDownX, 400) << "the drag origin stays";
  // The middle button does nothing either.
  Press(w, {30, 40}, Qt::MiddleButton);
  EXPECT_TRUE(form->FTimer->Enabled());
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
  Pump(300);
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

}  // namespace
