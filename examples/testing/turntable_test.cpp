// A derived view tested with the kit (<orvane/testing.h>) and GoogleTest, with
// no display: a left drag turns it by a degree each five pixels, a flick
// coasts and stops by itself, and its picture matches the reference.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include <orvane/testing.h>

using namespace orvane::platform;
namespace kit = orvane::testing;

#ifndef TURNTABLE_REFERENCE
#define TURNTABLE_REFERENCE "reference/turntable.png"
#endif

// The view under test: a triangle in three colours on the view's turntable.
class TTurntable : public orvane::view::TOrvane {
public:
  using TOrvane::TOrvane;
  float Turn() const { return FPhi + FDragPhi; }  // about y, degrees

protected:
  void DrawScene() override {
    glDisable(GL_LIGHTING);
    glBegin(GL_TRIANGLES);
    glColor3ub(230, 60, 40);
    glVertex3f(-1, -1, 0);
    glColor3ub(40, 200, 60);
    glVertex3f(1, -1, 0);
#ifdef TURNTABLE_CHANGED
    glColor3ub(50, 80, 200);  // the one line changed: the top corner a little darker
#else
    glColor3ub(50, 80, 230);
#endif
    glVertex3f(0, 1, 0);
    glEnd();
    glEnable(GL_LIGHTING);
  }
};

class Turntable : public testing::Test {
protected:
  void SetUp() override {
    // TURNTABLE_ON_DISPLAY=1: the same on the display the environment gives.
    if (std::getenv("TURNTABLE_ON_DISPLAY")) kit::Start(kit::Backend::OnDisplay);
    view = kit::ShowForm<TTurntable>(320, 240);
    view->SetSwobodneObroty(true);
    view->SetSwobodneObrotyWygaszanie(0.3f);
  }
  void TearDown() override { delete view; }
  TTurntable* view = nullptr;
};

TEST_F(Turntable, ALeftDragTurnsItByADegreeEveryFivePixels) {
  const float before = view->Turn();
  kit::Press(*view, kit::Button::Left, 100, 120);
  kit::Move(*view, 130, 120);
  EXPECT_FLOAT_EQ(view->Turn() - before, 6.0f) << "while the button is held";
  kit::Move(*view, 150, 120);
  kit::Move(*view, 150, 120);  // held still at the end: no speed left, no coast
  kit::Release(*view, kit::Button::Left, 150, 120);
  EXPECT_FLOAT_EQ(view->Turn() - before, 10.0f);
  EXPECT_EQ(kit::RunTicks(*view, 10), 0) << "a drag that stops before the release does not coast";
}

TEST_F(Turntable, AFlickCoastsAndStopsWithoutWaiting) {
  kit::Drag(*view, kit::Button::Left, {{100, 120}, {110, 120}, {120, 120}});  // the last step: 10 pixels
  const float released = view->Turn();
  const auto start = std::chrono::steady_clock::now();
  const int ticks = kit::RunTicks(*view, 1000);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_GT(ticks, 10) << "it coasts";
  EXPECT_LT(ticks, 1000) << "and stops by itself";
  EXPECT_GT(view->Turn(), released);
  EXPECT_EQ(kit::RunTicks(*view, 10), 0) << "stopped";
}

TEST_F(Turntable, ThePictureMatchesItsReference) {
  const kit::Match match = kit::MatchesReference(*view, TURNTABLE_REFERENCE);
  EXPECT_TRUE(match) << match.Message;
  const kit::Image frame = kit::ReadFrame(*view);
  EXPECT_EQ(frame.Width, 320);
  EXPECT_EQ(frame.PixelAt(0, 0), 0x000000u) << "the view's background";
}
