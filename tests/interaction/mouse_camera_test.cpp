// The mouse camera through the events a backend reports: drags turn and pan
// from the press point, releases commit and fold, the wheel zooms by one
// step, blocked moves draw nothing, and the camera status text rounds and
// folds as shown.
#include <gtest/gtest.h>

#include <cmath>

#include "interaction/typed_input.h"

namespace {

using namespace input;

using MouseCamera = TypedInputTest<ProbeForm1>;

// Feeds presses, moves, releases and wheel events to one form and reads its camera fields, frame
// count, timer and caption after each. A move writes an offset measured from the press point, and
// a release adds that offset to the committed value and clears it. A left drag turns 1 degree per
// 5 pixels; a right drag pans 1 unit per 75 pixels, with up positive. The form is shared by the
// rows of a table, so each loop resets whatever its rows change.
struct DragCase {
  const char* name;
  MouseButton button;
  float a0, b0;  // committed before: FPhi, FTheta (left) or FX, FY (right)
  POINT from, to;
  float dragA, dragB;  // in progress after the move
  float endA, endB;    // committed after the release
};

// The fold on release adds or subtracts 360 at most once: 350 + 20 = 370 gives 10 and 10 - 30 =
// -20 gives 340, but 780 + 20 = 800 stops at 440 and -355 - 10 = -365 stops at -5.
const DragCase kDrags[] = {
    {"left 100 right 50 down", MouseButton::Left, 0, 0, {200, 200}, {300, 250}, 20, 10, 20, 10},
    {"350 + 20 folds to 10", MouseButton::Left, 350, 0, {200, 200}, {300, 200}, 20, 0, 10, 0},
    {"340 + 20 is 360, folds to 0", MouseButton::Left, 340, 0, {200, 200}, {300, 200}, 20, 0, 0, 0},
    {"10 - 30 folds to 340", MouseButton::Left, 10, 0, {300, 200}, {150, 200}, -30, 0, 340, 0},
    {"780 + 20 = 800 folds once to 440", MouseButton::Left, 780, 0, {200, 200}, {300, 200}, 20, 0, 440, 0},
    {"theta -355 - 10 folds once to -5", MouseButton::Left, 0, -355, {200, 300}, {200, 250}, 0, -10, 0, -5},
    {"right 150 right 75 up", MouseButton::Right, 0, 0, {200, 200}, {350, 125}, 2, 1, 2, 1},
    {"right drag adds to the pan", MouseButton::Right, 1, -1, {200, 200}, {125, 350}, -1, -2, 0, -3},
};

TEST_F(MouseCamera, DragOffsetsFromThePressPointAndTheReleaseCommitsAndFolds) {
  for (const DragCase& c : kDrags) {
    SCOPED_TRACE(c.name);
    const bool left = c.button == MouseButton::Left;
    // References let the same checks serve both buttons: a and b are the committed pair, da and db
    // the offsets in progress.
    float& a = left ? form->FPhi : form->FX;
    float& b = left ? form->FTheta : form->FY;
    float& da = left ? form->FDragPhi : form->FDragX;
    float& db = left ? form->FDragTheta : form->FDragY;
    a = c.a0;
    b = c.b0;
    form->Frames = 0;

    in->Press(c.from, c.button);
    EXPECT_EQ(form->Frames, 0) << "a press draws nothing";
    in->Move(c.to);
    EXPECT_FLOAT_EQ(da, c.dragA);
    EXPECT_FLOAT_EQ(db, c.dragB);
    EXPECT_EQ(form->Frames, 1);
    // Released where the last move ended, so the commit must add exactly the offset already
    // checked.
    in->Release(c.to, c.button);
    EXPECT_FLOAT_EQ(a, c.endA);
    EXPECT_FLOAT_EQ(b, c.endB);
    EXPECT_EQ(da, 0.0f);
    EXPECT_EQ(db, 0.0f);
    EXPECT_EQ(form->Frames, 1) << "a release draws nothing";

    // A release after a non-zero last step can start free rotation; left running, its ticks could
    // turn the camera during the next row.
    form->FTimer->SetEnabled(false);
    form->FPhi = form->FTheta = form->FX = form->FY = 0;
  }
}

// Positions are signed 16-bit fields, in moves and presses alike: left of or
// above the client area a backend reports negative coordinates, which reach the view
// as 65536 + x; past the primary screen's size they stay positive (a second
// monitor, a window wider than the screen).
TEST_F(MouseCamera, PositionFieldsAreSignedInMovesAndPresses) {
  // The rows at the screen's edge are built from its real size, so they hold at any resolution.
  const int sw = Screen->Width();
  const int sh = Screen->Height();
  struct Case {
    const char* name;
    POINT from, to;  // the press and the one move
    float phi, theta;
  };
  // From 10 to -1 is -11 pixels, or -2.2 degrees. Read as unsigned, the same field would give
  // 65535 - 10 = 65525 pixels.
  const Case cases[] = {
      {"x field 65535 is -1", {10, 10}, {-1, 10}, -11 / 5.0f, 0},
      {"x field 65526 is -10", {10, 10}, {-10, 10}, -4, 0},
      {"x equal to the screen width stays positive", {sw - 50, 10}, {sw, 10}, 10, 0},
      {"x past the screen width stays positive", {sw - 20, 10}, {sw + 30, 10}, 10, 0},
      {"y field 65535 is -1", {10, 10}, {10, -1}, 0, -11 / 5.0f},
      {"y equal to the screen height stays positive", {10, sh - 50}, {10, sh}, 0, 10},
      {"y past the screen height stays positive", {10, sh + 5}, {10, sh + 55}, 0, 10},
      {"a press left of and above the window", {-30, -20}, {20, 30}, 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    in->Press(c.from, MouseButton::Left);
    // The press is checked by itself because an equal error in press and move would cancel out in
    // the offset.
    EXPECT_EQ(form->FMouseDownX, c.from.x);
    EXPECT_EQ(form->FMouseDownY, c.from.y);
    in->Move(c.to);
    EXPECT_FLOAT_EQ(form->FDragPhi, c.phi);
    EXPECT_FLOAT_EQ(form->FDragTheta, c.theta);
    // With a single move, the last step is the whole distance from the press.
    EXPECT_EQ(form->FMouseSpeedX, float(c.to.x - c.from.x));
    in->Release(c.to, MouseButton::Left);
    form->FTimer->SetEnabled(false);
    form->FPhi = form->FTheta = 0;
  }
}

TEST_F(MouseCamera, MovesWithOtherButtonsOrModifiersChangeAndDrawNothing) {
  struct Case {
    const char* name;
    unsigned held;
    HeldModifiers mods;
  };
  const Case cases[] = {
      {"left with Shift", kLeft, kShift},
      {"left with Ctrl", kLeft, kCtrl},
      {"right with Shift", kRight, kShift},
      {"right with Ctrl", kRight, kCtrl},
      {"both buttons", kLeft | kRight, kNoKeys},
      {"left and middle", kLeft | kMiddle, kNoKeys},
      {"middle", kMiddle, kNoKeys},
      {"extra button", kBack, kNoKeys},
      {"no button", kNoButton, kNoKeys},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    in->Press({200, 200}, MouseButton::Left);
    form->Frames = 0;
    // The state given here replaces what the press would imply, so every row starts with a left
    // press, even those that report the right or middle button.
    in->Move({300, 260}, c.held, c.mods);
    EXPECT_EQ(form->Frames, 0);
    EXPECT_EQ(form->FDragPhi, 0.0f);
    EXPECT_EQ(form->FDragTheta, 0.0f);
    EXPECT_EQ(form->FDragX, 0.0f);
    EXPECT_EQ(form->FDragY, 0.0f);
    EXPECT_EQ(form->FMouseSpeedX, 0.0f);
    // An ignored move does not advance the last position either, so it stays at the press.
    EXPECT_EQ(form->FLastMouseX, 200);
    in->Release({300, 260}, MouseButton::Left);
    // The speed is still 0, so the release has nothing to coast with.
    EXPECT_FALSE(form->FTimer->Enabled());
  }
  // Alt is not in the move's state: the drag goes on.
  in->Press({200, 200}, MouseButton::Left);
  in->Move({300, 200}, kLeft, kAlt);
  EXPECT_FLOAT_EQ(form->FDragPhi, 20);
}

TEST_F(MouseCamera, OffsetsAreRecomputedAndTheSpeedIsTheLastStep) {
  in->Press({100, 100}, MouseButton::Left);
  in->Move({110, 105});
  EXPECT_EQ(form->FMouseSpeedX, 10.0f);
  EXPECT_EQ(form->FMouseSpeedY, 5.0f);
  in->Move({130, 105});
  EXPECT_EQ(form->FMouseSpeedX, 20.0f);
  EXPECT_EQ(form->FMouseSpeedY, 0.0f);
  // The offset runs from the press, (130 - 100) / 5 = 6, while the speed covers only the last step
  // of 20 pixels.
  EXPECT_FLOAT_EQ(form->FDragPhi, 6);
  in->Move({100, 100});
  EXPECT_EQ(form->FDragPhi, 0.0f) << "back at the press point the offset is 0 exactly";
  EXPECT_EQ(form->FDragTheta, 0.0f);
  EXPECT_EQ(form->Frames, 3) << "one frame per drag step";
  // The move before this one left a speed of -30 and -5. Repeating the position brings it to 0,
  // which keeps the release from starting the timer.
  in->Move({100, 100});
  EXPECT_EQ(form->FMouseSpeedX, 0.0f);
  EXPECT_EQ(form->FMouseSpeedY, 0.0f);
  in->Release({100, 100}, MouseButton::Left);
  EXPECT_FALSE(form->FTimer->Enabled()) << "the last step was 0";

  // The other button's press moves the origin of the drag in progress.
  in->Press({100, 100}, MouseButton::Left);
  in->Move({200, 100});
  EXPECT_FLOAT_EQ(form->FDragPhi, 20);
  in->Press({200, 100}, MouseButton::Right);
  in->Release({200, 100}, MouseButton::Right);
  in->Move({250, 100});
  // Measured from the right button's press at 200, 50 pixels give 10; from the first press at 100
  // it would be 30.
  EXPECT_FLOAT_EQ(form->FDragPhi, 10);
  in->Release({250, 100}, MouseButton::Left);
}

TEST_F(MouseCamera, WheelZoomsOneStepPerEvent) {
  struct Case {
    const char* name;
    POINT angle;
    float r;
    int frames;
  };
  // Only the sign of the vertical delta counts: away multiplies the distance by 1.1 and toward by
  // 0.9, whatever the size. A zero or purely horizontal delta neither zooms nor draws.
  const Case cases[] = {
      {"one notch away", {0, 120}, 11, 1},
      {"one notch toward", {0, -120}, 9, 1},
      {"two notches in one event: one step", {0, 240}, 11, 1},
      {"three notches toward", {0, -360}, 9, 1},
      {"a fine delta", {0, 1}, 11, 1},
      {"no delta", {0, 0}, 10, 0},
      {"horizontal wheel", {120, 0}, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form->FR = 10;
    form->Frames = 0;
    in->Wheel(c.angle.x, c.angle.y);
    EXPECT_EQ(form->FR, c.r);
    EXPECT_EQ(form->Frames, c.frames);
  }
}

TEST_F(MouseCamera, WheelLeavesAFreeRotationRunning) {
  in->Drag(MouseButton::Left, {100, 100}, {110, 100});
  // The drag's single step of 10 pixels must have started the coast, or the check after the wheel
  // would prove nothing.
  ASSERT_TRUE(form->FTimer->Enabled());
  in->Wheel(0, 120);
  EXPECT_TRUE(form->FTimer->Enabled());
}

TEST_F(MouseCamera, CameraStatusRoundsHalvesUpAndFoldsPhiTwice) {
  form->ShowStatus = true;
  struct Case {
    float phi, dragPhi, theta, dragTheta;
    const char* caption;
  };
  // Committed value and offset are summed first. Phi is folded before it is rounded, so 359.5
  // shows as 360, not 0, and up to two turns are removed: 725 gives 5 and -400 gives 320. Theta is
  // not folded. Halves go up for negatives too: -0.5 shows 0 and -1.5 shows -1.
  const Case cases[] = {
      {359.5f, 0, 0, 0, "Kamera: R=10, Phi=360, Theta=0, X=0, Y=0"},
      {359.4f, 0, 0, 0, "Kamera: R=10, Phi=359, Theta=0, X=0, Y=0"},
      {350, 20, 0, 0, "Kamera: R=10, Phi=10, Theta=0, X=0, Y=0"},
      {725, 0, 0, 0, "Kamera: R=10, Phi=5, Theta=0, X=0, Y=0"},
      {-400, 0, 0, 0, "Kamera: R=10, Phi=320, Theta=0, X=0, Y=0"},
      {0, 0, 370.2f, 0, "Kamera: R=10, Phi=0, Theta=370, X=0, Y=0"},
      {0, 0, -0.5f, 0, "Kamera: R=10, Phi=0, Theta=0, X=0, Y=0"},
      {0, 0, -1, -0.5f, "Kamera: R=10, Phi=0, Theta=-1, X=0, Y=0"},
  };
  for (const Case& c : cases) {
    form->FPhi = c.phi;
    form->FDragPhi = c.dragPhi;
    form->FTheta = c.theta;
    form->FDragTheta = c.dragTheta;
    form->ShowCameraStatus();
    EXPECT_EQ(form->Caption(), c.caption);
  }
  // The drags below add to these fields, so they must start from 0.
  form->FPhi = form->FDragPhi = form->FTheta = form->FDragTheta = 0;

  // Drag and wheel steps write it; presses and releases do not.
  in->Press({200, 200}, MouseButton::Right);
  in->Move({350, 125});
  EXPECT_EQ(form->Caption(), "Kamera: R=10, Phi=0, Theta=0, X=2, Y=1");
  in->Release({350, 125}, MouseButton::Right);
  in->Press({200, 200}, MouseButton::Left);
  in->Move({300, 250});
  EXPECT_EQ(form->Caption(), "Kamera: R=10, Phi=20, Theta=10, X=2, Y=1");
  // The release moves 20 and 10 from offset to committed, which leaves the sums and so the text
  // the same. A marker caption is needed to reveal a rewrite.
  form->SetCaption("unchanged");
  in->Release({300, 250}, MouseButton::Left);
  EXPECT_EQ(form->Caption(), "unchanged");
  // Stops the coast, whose ticks could change Phi before the wheel's caption is compared.
  form->FTimer->SetEnabled(false);
  in->Wheel(0, 120);
  EXPECT_EQ(form->Caption(), "Kamera: R=11, Phi=20, Theta=10, X=2, Y=1");
}

TEST_F(MouseCamera, WithoutShowStatusTheCaptionIsLeftAlone) {
  const String caption = form->Caption();
  in->Drag(MouseButton::Left, {100, 100}, {150, 120});
  in->Drag(MouseButton::Right, {100, 100}, {150, 120});
  in->Wheel(0, -120);
  EXPECT_EQ(form->Caption(), caption);
}

TEST_F(MouseCamera, WithMouseHandlingOffNothingReactsAndAPendingOffsetStays) {
  in->Press({100, 100}, MouseButton::Left);
  in->Move({200, 100});
  ASSERT_FLOAT_EQ(form->FDragPhi, 20);
  // Handling is switched off in mid-drag, with an offset of 20 not yet committed.
  form->SetObslugaMyszy(false);
  form->Frames = 0;
  in->Move({300, 100});
  in->Release({300, 100}, MouseButton::Left);
  in->Press({10, 10}, MouseButton::Right);
  in->Move({100, 10});
  in->Release({100, 10}, MouseButton::Right);
  in->Wheel(0, 120);
  EXPECT_EQ(form->Frames, 0);
  EXPECT_FLOAT_EQ(form->FDragPhi, 20);
  // The release was ignored, so the 20 degrees stay in the offset and are neither committed nor
  // cleared.
  EXPECT_EQ(form->FPhi, 0.0f);
  EXPECT_EQ(form->FDragX, 0.0f);
  EXPECT_EQ(form->FR, 10.0f);
  // Still the first press's position; the right press at 10 was not recorded.
  EXPECT_EQ(form->FMouseDownX, 100);
  EXPECT_FALSE(form->FTimer->Enabled());

  // The pending turn is still drawn: the model-view matrix of the next frame
  // holds the 20 degrees about y.
  form->RenderFrame();
  // OpenGL stores matrices by column, so for a turn about y, element 0 is the cosine and element 8
  // the sine of the angle.
  const auto m = GetMatrix(GL_MODELVIEW_MATRIX);
  EXPECT_NEAR(m[0], std::cos(20 * M_PI / 180), 1e-5);
  EXPECT_NEAR(m[8], std::sin(20 * M_PI / 180), 1e-5);
}

}  // namespace
