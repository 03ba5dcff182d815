// A form that is not the main form ends alone: deleted, closed or released,
// it takes its window, timer and context with it and the loop goes on. The
// main form's end still ends the loop.
#include "test_support.h"

namespace {

// Exercises how a second form ends while the main form lives on, and how the main form's end quits
// the loop. The fixture makes two views, each test ends or tries to end one by key, close request,
// Release or delete, and destruction is read from the serials the views record. ExpectFirstGoesOn
// then proves that no quit was posted and that the first view still paints. The main form must be
// created first and outlive the second.
constexpr TColor kRed = 0x0000FF;
// The same red as kRed: a TColor keeps red in its low byte, so 0x0000FF reads back as 255, 0, 0.
constexpr xclient::Pixel kRedPixel{255, 0, 0};

// Asks by serial, since a pointer to a freed view may not be followed.
bool WasDestroyed(int serial) { return TTestView::Destroyed.count(serial) != 0; }

class SecondForm : public testing::Test {
protected:
  void SetUp() override {
    if (DisplayWithoutGl()) GTEST_SKIP() << "needs a display with GL";
    first = MakeView("Main view", {0, 0, 300, 200}, kRed);
    second = MakeView("Other view", {400, 0, 300, 200});
    ASSERT_EQ(Application->MainForm(), first);
    firstWindow = ShowView(*first);
    secondWindow = ShowView(*second);
    ASSERT_TRUE(firstWindow && secondWindow);
    // Copied while the view is alive; afterwards only this copy may be used.
    secondSerial = second->Serial;
  }
  void TearDown() override {
    // After a skip secondSerial is still 0, which no view has because serials start at 1, and both
    // deletes get null.
    if (!WasDestroyed(secondSerial)) delete second;
    delete first;
    LoopRunsFor(100);  // the main form's quit
  }

  // The first view goes on: the loop is not asked to end, the view draws.
  void ExpectFirstGoesOn() {
    EXPECT_TRUE(LoopRunsFor(300)) << "a quit request ended the loop";
    EXPECT_FALSE(Application->Terminated());
    // Read after the loop above has run, so frames still pending are already counted and the one
    // Invalidate must bring exactly one more.
    const int frames = first->Frames;
    first->Invalidate();
    EXPECT_TRUE(Pump(2000, [&] { return first->Frames == frames + 1; }));
    EXPECT_TRUE(ShowsColour(firstWindow, kRedPixel));
  }

  void Tap(unsigned long window, const char* key) {
    xclient::Focus(window);
    Pump(100);
    xclient::Key(key, true);
    xclient::Key(key, false);
  }

  TTestView* first = nullptr;
  TTestView* second = nullptr;
  int secondSerial = 0;
  unsigned long firstWindow = 0, secondWindow = 0;
};

TEST_F(SecondForm, DeletedFromAKeyHandlerOfTheMainOneEndsAlone) {
  first->KeyPreview = true;
  first->OnKeyDown = [&](TObject*, WORD& Key, TShiftState) {
    if (Key == 'D') delete second;
  };
  second->FTimer->SetEnabled(true);  // its timer goes with it
  Tap(firstWindow, "d");
  ASSERT_TRUE(Pump(2000, [&] { return WasDestroyed(secondSerial); }));
  // second now dangles, so another D must not reach the handler.
  first->OnKeyDown = nullptr;
  EXPECT_TRUE(Pump(1000, [&] { return !xclient::Exists(secondWindow); }));
  ExpectFirstGoesOn();
}

TEST_F(SecondForm, ClosedItIsReleasedOnTheNextPassAndTheLoopGoesOn) {
  second->FTimer->SetEnabled(true);  // its timer goes with it
  Tap(secondWindow, "Escape");       // the view's close command
  ASSERT_TRUE(Pump(2000, [&] { return WasDestroyed(secondSerial); }));
  EXPECT_TRUE(Pump(1000, [&] { return !xclient::Exists(secondWindow); }));
  ExpectFirstGoesOn();

  // Closed by the window manager's close button, with the action seen first.
  TTestView* third = MakeView("Third view", {400, 0, 300, 200});
  const unsigned long thirdWindow = ShowView(*third);
  const int thirdSerial = third->Serial;
  int closes = 0;
  third->OnClose = [&](TObject* Sender, TCloseAction& Action) {
    EXPECT_EQ(Sender, third);
    EXPECT_EQ(Action, caFree);
    ++closes;
  };
  xclient::RequestClose(thirdWindow);
  ASSERT_TRUE(Pump(2000, [&] { return WasDestroyed(thirdSerial); }));
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(Pump(1000, [&] { return !xclient::Exists(thirdWindow); }));
  ExpectFirstGoesOn();
}

TEST_F(SecondForm, ClosedWithCaHideItOnlyHides) {
  second->OnClose = [](TObject*, TCloseAction& Action) { Action = caHide; };
  Tap(secondWindow, "Escape");
  EXPECT_TRUE(Pump(2000, [&] { return !xclient::Viewable(secondWindow); }));
  // Time for a wrongly queued release to arrive before the check that the form survived.
  Pump(200);
  EXPECT_FALSE(WasDestroyed(secondSerial));
  EXPECT_FALSE(second->Visible());
  ExpectFirstGoesOn();
}

TEST_F(SecondForm, ReleaseFreesItOnceAfterTheHandlerThatAskedForIt) {
  bool stillThere = false;
  second->KeyPreview = true;
  second->OnKeyDown = [&](TObject*, WORD&, TShiftState) {
    second->Release();
    // The second request must not free the form again.
    second->Release();
    stillThere = !WasDestroyed(secondSerial);
  };
  Tap(secondWindow, "r");
  ASSERT_TRUE(Pump(2000, [&] { return WasDestroyed(secondSerial); }));
  EXPECT_TRUE(stillThere) << "not inside its own handler";
  ExpectFirstGoesOn();
}

TEST_F(SecondForm, CaNoneKeepsEitherFormOpen) {
  for (TTestView* form : {first, second}) form->OnClose = [](TObject*, TCloseAction& Action) { Action = caNone; };
  Tap(secondWindow, "Escape");
  xclient::RequestClose(firstWindow);
  // No change is expected, so there is no condition to wait for, only time for a wrong close to
  // show.
  Pump(300);
  EXPECT_TRUE(xclient::Viewable(secondWindow));
  EXPECT_TRUE(xclient::Viewable(firstWindow));
  ExpectFirstGoesOn();
}

// Uses no fixture, as its only view is the main form. LoopRunsFor also takes the quit, so later
// tests start clean.
TEST(MainForm, ItsEndEndsTheLoop) {
  if (DisplayWithoutGl()) GTEST_SKIP() << "needs a display with GL";
  TTestView* main = MakeView("Main view");
  ASSERT_EQ(Application->MainForm(), main);
  delete main;
  EXPECT_FALSE(LoopRunsFor(2000)) << "no quit request";
}

}  // namespace
