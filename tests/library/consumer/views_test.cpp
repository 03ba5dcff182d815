// Several views in one program: each one's frames, projection, lighting and
// camera act on its own context, and a single view makes its context current
// once, in its set-up.
#include <array>

#include "test_support.h"

namespace {

using xclient::Pixel;

constexpr TColor kRed = 0x0000FF;
constexpr TColor kGreen = 0x00FF00;
constexpr Pixel kRedPixel{255, 0, 0};
constexpr Pixel kGreenPixel{0, 255, 0};

// The viewport and ambient light of the view's context as its last frame saw them.
struct SeenByFrame {
  std::array<GLint, 4> Viewport{};
  GLfloat Ambient[4]{};
};

void Watch(TTestView& view, SeenByFrame& seen) {
  view.Scene = [&seen] {
    glGetIntegerv(GL_VIEWPORT, seen.Viewport.data());
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, seen.Ambient);
  };
}

class TwoViews : public testing::Test {
protected:
  void SetUp() override {
    if (DisplayWithoutGl()) GTEST_SKIP() << "needs a display with GL";
    first = MakeView("First view", {0, 0, 300, 200}, kRed);
    second = MakeView("Second view", {400, 0, 300, 200}, kGreen);
    Watch(*first, firstSeen);
    Watch(*second, secondSeen);
    first->SetSwobodneObroty(false);
    firstWindow = ShowView(*first);
    secondWindow = ShowView(*second);
    ASSERT_TRUE(firstWindow && secondWindow);
  }
  void TearDown() override {
    delete second;
    delete first;
    ConsumeQuitMessage();
  }

  // Draws a frame of the view through the loop and waits for it.
  void Redraw(TTestView& view) {
    const int frames = view.Frames;
    view.Invalidate();
    ASSERT_TRUE(Pump(2000, [&] { return view.Frames > frames; }));
  }

  TTestView* first = nullptr;
  TTestView* second = nullptr;
  SeenByFrame firstSeen, secondSeen;
  unsigned long firstWindow = 0, secondWindow = 0;
};

TEST_F(TwoViews, EachShowsItsOwnColourAfterAResizeAndADragInTheOther) {
  EXPECT_TRUE(ShowsColour(firstWindow, kRedPixel));
  EXPECT_TRUE(ShowsColour(secondWindow, kGreenPixel));

  // The second is resized: its projection and frames go to its own context.
  const int secondFrames = second->Frames;
  xclient::Resize(secondWindow, 360, 260);
  ASSERT_TRUE(Pump(3000, [&] { return second->ClientWidth() == 360 && second->ClientHeight() == 260; }));
  ASSERT_TRUE(Pump(2000, [&] { return second->Frames > secondFrames; }));
  EXPECT_TRUE(ShowsColour(firstWindow, kRedPixel)) << "the first keeps its picture";
  EXPECT_TRUE(ShowsColour(secondWindow, kGreenPixel));
  EXPECT_EQ(secondSeen.Viewport, (std::array<GLint, 4>{0, 0, 360, 260}));
  Redraw(*first);
  EXPECT_EQ(firstSeen.Viewport, (std::array<GLint, 4>{0, 0, 300, 200})) << "the first's projection is its own";

  // A drag in the first turns its camera and draws into its own window.
  PointerTo(firstWindow, 150, 100);
  xclient::Button(1, true);
  PointerTo(firstWindow, 200, 100);
  EXPECT_TRUE(Pump(2000, [&] { return first->FDragPhi == 10.0f; }));
  xclient::Button(1, false);
  EXPECT_TRUE(Pump(2000, [&] { return first->FPhi == 10.0f; }));
  EXPECT_EQ(second->FPhi, 0.0f);
  EXPECT_TRUE(ShowsColour(firstWindow, kRedPixel));
  EXPECT_TRUE(ShowsColour(secondWindow, kGreenPixel)) << "the second keeps its picture";
}

TEST_F(TwoViews, PropertySettersActOnTheirOwnView) {
  // Written while the other view's context is current.
  Redraw(*second);
  first->SetNatezenieSwiatlaOtoczenia(0.8f);
  first->SetMgla(true);
  Redraw(*second);
  EXPECT_FLOAT_EQ(secondSeen.Ambient[0], 0.3f) << "the second's light model is untouched";
  EXPECT_FALSE(second->GetMgla());
  EXPECT_TRUE(first->GetMgla());
  Redraw(*first);
  EXPECT_FLOAT_EQ(firstSeen.Ambient[0], 0.8f);
  second->SetKolorTla(kRed);
  first->SetKolorTla(kGreen);
  EXPECT_TRUE(ShowsColour(firstWindow, kGreenPixel));
  EXPECT_TRUE(ShowsColour(secondWindow, kRedPixel));
}

TEST_F(TwoViews, AViewMakesItsContextCurrentOnlyAfterTheOtherOne) {
  Redraw(*first);
  const unsigned long made = GlxCallCount(GlxMakeCurrent, firstWindow);
  Redraw(*first);
  first->RenderFrame();
  EXPECT_EQ(GlxCallCount(GlxMakeCurrent, firstWindow), made) << "already its own";
  second->RenderFrame();
  first->RenderFrame();
  EXPECT_EQ(GlxCallCount(GlxMakeCurrent, firstWindow), made + 1);
}

TEST_F(TwoViews, DeletingTheCurrentOneLeavesTheOtherDrawing) {
  Redraw(*second);  // the second's context is current
  delete second;
  second = nullptr;
  EXPECT_TRUE(Pump(1000, [&] { return !xclient::Exists(secondWindow); })) << "its window is gone";
  const unsigned long swaps = GlxCallCount(GlxSwapBuffers, firstWindow);
  first->SetKolorTla(kGreen);
  EXPECT_EQ(GlxCallCount(GlxSwapBuffers, firstWindow), swaps + 1) << "the first takes its own context back";
  EXPECT_TRUE(ShowsColour(firstWindow, kGreenPixel));
}

// One view: its context is made current in its set-up and stays current
// through frames, resizes, drags, the wheel, keys, redraw requests, captures,
// property writes and a free rotation.
TEST(SingleView, MakesItsContextCurrentOnce) {
  if (DisplayWithoutGl()) GTEST_SKIP() << "needs a display with GL";
  TTestView* view = MakeView("Single view", {0, 0, 300, 200});
  const unsigned long window = ShowView(*view);
  ASSERT_NE(window, 0u);
  EXPECT_EQ(GlxCallCount(GlxMakeCurrent, window), 1u);

  xclient::Resize(window, 320, 220);
  Pump(2000, [&] { return view->ClientWidth() == 320; });
  PointerTo(window, 100, 100);
  xclient::Button(1, true);
  PointerTo(window, 130, 110);
  Pump(200);
  PointerTo(window, 140, 110);
  xclient::Button(1, false);  // a flick: the view coasts
  Pump(300, [&] { return view->FTimer->Enabled(); });
  EXPECT_TRUE(view->FTimer->Enabled());
  Pump(100);
  xclient::Button(4, true);
  xclient::Button(4, false);
  xclient::Focus(window);
  Pump(100);
  xclient::Key("a", true);
  xclient::Key("a", false);
  for (int i = 0; i < 10; ++i) view->Invalidate();
  view->SetKolorTla(0x202020);
  view->SetMgla(!view->GetMgla());
  view->SetNatezenieSwiatlaOtoczenia(0.5f);
  EXPECT_TRUE(view->SaveFrame(testing::TempDir() + "single-view.png"));
  const int frames = view->Frames;
  Pump(300);
  EXPECT_GT(view->Frames, frames + 10) << "the coast goes on drawing";

  EXPECT_EQ(GlxCallCount(GlxMakeCurrent, window), 1u);
  EXPECT_GT(GlxCallCount(GlxSwapBuffers, window), 20u);
  delete view;
  ConsumeQuitMessage();
}

}  // namespace
