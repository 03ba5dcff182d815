// Invalidate asks for one frame on the next pass of the loop, however often it
// is called before that pass.
#include "test_support.h"

namespace {

class Redraw : public testing::Test {
protected:
  void SetUp() override {
    if (DisplayWithoutGl()) GTEST_SKIP() << "needs a display with GL";
    view = MakeView("Redraw view");
    window = ShowView(*view);
    ASSERT_NE(window, 0u);
    Settle();
  }
  void TearDown() override {
    delete view;
    LoopRunsFor(100);
  }
  // Until no frame has come for 200 ms.
  void Settle() {
    for (int frames = -1; frames != view->Frames;) {
      frames = view->Frames;
      Pump(200);
    }
  }

  TTestView* view = nullptr;
  unsigned long window = 0;
};

TEST_F(Redraw, AnyNumberOfRequestsDrawOneFrameOnTheNextPass) {
  for (int calls : {1, 100, 1000}) {
    SCOPED_TRACE(calls);
    const int frames = view->Frames;
    const unsigned long swaps = GlxCallCount(GlxSwapBuffers, window);
    for (int i = 0; i < calls; ++i) view->Invalidate();
    EXPECT_EQ(view->Frames, frames) << "not at once";
    Pump(300);
    EXPECT_EQ(view->Frames, frames + 1);
    EXPECT_EQ(GlxCallCount(GlxSwapBuffers, window), swaps + 1);
  }
}

TEST_F(Redraw, ARequestFromTheFrameItselfDrawsTheNextOne) {
  int scenes = 0;
  view->Scene = [&] {
    if (++scenes < 5) view->Invalidate();  // an animation that asks for its next frame
  };
  view->Invalidate();
  EXPECT_TRUE(Pump(2000, [&] { return scenes == 5; }));
  Pump(200);
  EXPECT_EQ(scenes, 5);
}

TEST_F(Redraw, AHiddenWindowDrawsWhenItIsShownAgain) {
  view->SetKolorTla(0x0000FF);
  ShowWindow(view->GetHandle(), SW_HIDE);
  ASSERT_TRUE(Pump(2000, [&] { return !xclient::Viewable(window); }));
  Pump(200);
  const int frames = view->Frames;
  view->Invalidate();
  Pump(200);
  EXPECT_EQ(view->Frames, frames) << "nothing to show it in";
  view->Show();
  EXPECT_TRUE(Pump(2000, [&] { return view->Frames > frames; })) << "the expose paints it";
  EXPECT_TRUE(ShowsColour(window, {255, 0, 0}));
}

TEST(RedrawOfADeletedForm, IsDropped) {
  if (DisplayWithoutGl()) GTEST_SKIP() << "needs a display with GL";
  TTestView* view = MakeView("Deleted view");
  ShowView(*view);
  const int serial = view->Serial;
  view->Invalidate();
  delete view;
  Pump(200);  // a paint of the deleted form would touch freed memory
  EXPECT_TRUE(TTestView::Destroyed.count(serial));
  LoopRunsFor(100);
}

// The README's way to animate: a timer changes the scene and asks for a frame.
TEST_F(Redraw, ATimerWithInvalidateAnimates) {
  TTimer timer(nullptr);
  timer.SetInterval(10);
  int ticks = 0;
  timer.SetOnTimer([&](TObject*) {
    ++ticks;
    view->FPhi += 1;
    view->Invalidate();
  });
  const int frames = view->Frames;
  Pump(500);
  timer.SetEnabled(false);
  EXPECT_GT(ticks, 20);
  EXPECT_GE(view->Frames - frames, ticks * 8 / 10) << "about a frame a tick";
  EXPECT_LE(view->Frames - frames, ticks);
}

}  // namespace
