// The form's events, raised for real input through the X server: the values
// they carry, and that the view acts after them (the camera still works).
#include <vector>

#include "test_support.h"

namespace {

// One event as its handler saw it. Key events keep the key code in Button, and a resize keeps the
// client size in X and Y; Button stays -1 for moves, wheel turns and resizes.
struct Seen {
  std::string What;
  int Button = -1;
  TShiftState Shift;
  int X = 0, Y = 0;
  int Delta = 0;
  // FDragPhi and FR as they stood inside the handler, so that a test can tell whether the view
  // acted before or after raising the event.
  float DragPhiThen = 0, RThen = 0;
};

class Events : public testing::Test {
protected:
  void SetUp() override {
    if (DisplayWithoutGl()) GTEST_SKIP() << "needs a display with GL";
    view = MakeView("Events view", {100, 100, 400, 300});
    view->SetSwobodneObroty(false);
    view->KeyPreview = true;
    view->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
      EXPECT_EQ(Sender, view);
      Record({"down", int(Button), Shift, X, Y});
    };
    view->OnMouseUp = [this](TObject*, TMouseButton Button, TShiftState Shift, int X, int Y) {
      Record({"up", int(Button), Shift, X, Y});
    };
    view->OnMouseMove = [this](TObject*, TShiftState Shift, int X, int Y) { Record({"move", -1, Shift, X, Y}); };
    view->OnMouseWheel = [this](TObject*, TShiftState Shift, int Delta, TPoint At, bool& Handled) {
      Record({"wheel", -1, Shift, At.X, At.Y, Delta});
      // Chosen by the test: false leaves the wheel to the view, true claims it.
      Handled = handleWheel;
    };
    view->OnKeyDown = [this](TObject*, WORD& Key, TShiftState Shift) { Record({"keydown", Key, Shift}); };
    view->OnKeyUp = [this](TObject*, WORD& Key, TShiftState Shift) { Record({"keyup", Key, Shift}); };
    view->OnResize = [this](TObject*) { Record({"resize", -1, {}, view->ClientWidth(), view->ClientHeight()}); };
    window = ShowView(*view);
    ASSERT_NE(window, 0u);
    xclient::Focus(window);
    Pump(200);
    // X reports no motion for a pointer that stays put, so it is parked at a spot no test moves
    // to; the first PointerTo of a test then gives a move event.
    PointerTo(window, 10, 10);
    Pump(100);
    // Drops what showing, focusing and the parking move raised, so a test sees only its own
    // events.
    seen.clear();
  }
  void TearDown() override {
    // Takes the quit that deleting the main form posts, which would otherwise cut short a loop of
    // the next test. After a skipped SetUp the view is null and the delete does nothing.
    delete view;
    LoopRunsFor(100);
  }

  // Takes its own copy because it fills in the two camera values before storing it; the handlers
  // leave them out.
  void Record(Seen s) {
    s.DragPhiThen = view->FDragPhi;
    s.RThen = view->FR;
    seen.push_back(s);
  }
  // Waits for an event of the kind and returns the last one.
  Seen Await(const std::string& what) {
    Seen last;
    const bool found = Pump(2000, [&] {
      // Later matches overwrite earlier ones: with two moves waiting, the second is returned. If
      // none comes in time, the result is a default Seen with an empty What.
      for (const Seen& s : seen)
        if (s.What == what) last = s;
      return last.What == what;
    });
    EXPECT_TRUE(found) << "no " << what;
    // Events of other kinds go too, so await events in the order they are caused. One that arrived
    // together with the awaited event cannot be awaited afterwards.
    seen.clear();
    return last;
  }
  static TShiftState Shifts(std::initializer_list<TShiftFlag> flags) {
    TShiftState s;
    for (TShiftFlag f : flags) s << f;
    return s;
  }

  TTestView* view = nullptr;
  unsigned long window = 0;
  std::vector<Seen> seen;
  bool handleWheel = false;
};

TEST_F(Events, MovePressAndReleaseOfEachButtonCarryItsValues) {
  struct Case {
    int XButton;
    TMouseButton Button;
    TShiftFlag Flag;
  };
  // X numbers the buttons 1 left, 2 middle and 3 right; each is paired with the button and shift
  // flag the handler should get.
  for (const Case c : {Case{1, mbLeft, ssLeft}, Case{2, mbMiddle, ssMiddle}, Case{3, mbRight, ssRight}}) {
    SCOPED_TRACE(c.XButton);
    // The round before ended at (-30, 75), so this is a real move every time, and with that button
    // released Shift must be empty again.
    PointerTo(window, 50, 60);
    Seen move = Await("move");
    EXPECT_EQ(move.X, 50);
    EXPECT_EQ(move.Y, 60);
    EXPECT_TRUE(move.Shift.Empty());

    xclient::Button(c.XButton, true);
    Seen down = Await("down");
    EXPECT_EQ(down.Button, int(c.Button));
    EXPECT_EQ(down.Shift, Shifts({c.Flag}));
    EXPECT_EQ(down.X, 50);
    EXPECT_EQ(down.Y, 60);

    // Held past the left edge: signed positions outside the client area.
    PointerTo(window, -30, 75);
    // While a button is held, the X server's implicit grab keeps sending motion to this window
    // though the pointer has left it.
    Seen outside = Await("move");
    EXPECT_EQ(outside.X, -30);
    EXPECT_EQ(outside.Y, 75);
    EXPECT_EQ(outside.Shift, Shifts({c.Flag}));

    xclient::Button(c.XButton, false);
    Seen up = Await("up");
    EXPECT_EQ(up.Button, int(c.Button));
    // A press counts its own button in Shift, a release no longer does: left gives {ssLeft} on
    // down and nothing on up.
    EXPECT_TRUE(up.Shift.Empty());
    EXPECT_EQ(up.X, -30);
    Pump(100);
  }
}

TEST_F(Events, ModifiersAndDoubleClicksShowInShift) {
  PointerTo(window, 20, 30);
  Await("move");
  xclient::Key("Shift_L", true);
  xclient::Key("Control_L", true);
  xclient::Button(1, true);
  // Await also discards the two keydown entries that the modifiers recorded.
  EXPECT_EQ(Await("down").Shift, Shifts({ssShift, ssCtrl, ssLeft}));
  xclient::Button(1, false);
  EXPECT_EQ(Await("up").Shift, Shifts({ssShift, ssCtrl}));
  xclient::Key("Control_L", false);
  xclient::Key("Shift_L", false);
  Pump(700);  // past the double-click time of that click
  // The modifiers' releases recorded keyup entries after the last Await; left in, they would move
  // the indexes used below.
  seen.clear();
  xclient::Button(1, true);
  xclient::Button(1, false);
  xclient::Button(1, true);
  // Down, up, down become entries 0, 1 and 2. Await would not do here, since it returns only the
  // last match and the first press has to be compared too.
  Pump(300, [&] { return seen.size() >= 3; });
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen[0].Shift, Shifts({ssLeft}));
  EXPECT_EQ(seen[2].What, "down");
  EXPECT_EQ(seen[2].Shift, Shifts({ssLeft, ssDouble}));
  // Lets go of the button so that it is not still held when the next test starts.
  xclient::Button(1, false);
  Pump(100);
}

TEST_F(Events, TheViewActsAfterTheEvent) {
  PointerTo(window, 100, 100);
  Await("move");
  xclient::Button(1, true);
  Await("down");
  PointerTo(window, 150, 100);
  const Seen move = Await("move");
  // The drag runs from x = 100 to x = 150. Inside the handler FDragPhi is still 0; once the view
  // has handled those 50 pixels it is 10, or 0.2 for each pixel.
  EXPECT_EQ(move.DragPhiThen, 0.0f) << "raised before the view turns";
  EXPECT_EQ(view->FDragPhi, 10.0f) << "and the view turns after it";
  xclient::Button(1, false);
  Await("up");
}

TEST_F(Events, WheelGivesDeltaAndClientPositionAndHandledStopsTheZoom) {
  PointerTo(window, 120, 80);
  Await("move");
  const float r = view->FR;
  // X has no wheel event: a notch is a click of button 4 (away from the user, delta 120) or button
  // 5 (towards the user, delta -120).
  xclient::Button(4, true);
  xclient::Button(4, false);
  Seen away = Await("wheel");
  EXPECT_EQ(away.Delta, 120);
  EXPECT_EQ(away.X, 120);
  EXPECT_EQ(away.Y, 80);
  EXPECT_TRUE(away.Shift.Empty());
  EXPECT_EQ(away.RThen, r) << "raised before the zoom";
  EXPECT_TRUE(Pump(500, [&] { return view->FR > r; })) << "the view zooms after it";

  handleWheel = true;
  const float zoomed = view->FR;
  const int frames = view->Frames;
  xclient::Button(5, true);
  xclient::Button(5, false);
  EXPECT_EQ(Await("wheel").Delta, -120);
  // Nothing should happen now, so there is no condition to wait for; the pause gives an unwanted
  // zoom or frame time to show up.
  Pump(100);
  EXPECT_EQ(view->FR, zoomed) << "handled: no zoom";
  EXPECT_EQ(view->Frames, frames) << "and no frame";
}

TEST_F(Events, KeyPressAndReleaseGiveTheKeyAndShift) {
  xclient::Key("a", true);
  Seen down = Await("keydown");
  // The handler gets a virtual-key code, not a character, so an unshifted "a" still arrives as
  // 'A'.
  EXPECT_EQ(down.Button, int('A'));
  EXPECT_TRUE(down.Shift.Empty());
  xclient::Key("a", false);
  Seen up = Await("keyup");
  EXPECT_EQ(up.Button, int('A'));
  EXPECT_TRUE(up.Shift.Empty());

  xclient::Key("Shift_L", true);
  // Takes Shift's own keydown out of the list, so that the next Await can only return the one of
  // F5.
  Await("keydown");
  xclient::Key("F5", true);
  EXPECT_EQ(Await("keydown").Shift, Shifts({ssShift}));
  xclient::Key("F5", false);
  Seen f5 = Await("keyup");
  EXPECT_EQ(f5.Button, 0x74);  // VK_F5
  EXPECT_EQ(f5.Shift, Shifts({ssShift}));
  xclient::Key("Shift_L", false);
  Await("keyup");
}

TEST_F(Events, ResizeIsRaisedWithTheNewSizeBeforeTheProjection) {
  GLint viewportThen[4] = {};
  // Replaces the fixture's handler but still records, because Await depends on it. The viewport is
  // read inside the handler to catch its value before the view reacts.
  view->OnResize = [&](TObject*) {
    glGetIntegerv(GL_VIEWPORT, viewportThen);
    Record({"resize", -1, {}, view->ClientWidth(), view->ClientHeight()});
  };
  xclient::Resize(window, 420, 310);
  Seen resize = Await("resize");
  EXPECT_EQ(resize.X, 420);
  EXPECT_EQ(resize.Y, 310);
  // 400 is the width given to MakeView in SetUp, although the client width is already 420 at this
  // moment.
  EXPECT_EQ(viewportThen[2], 400) << "the view's projection follows the event";
  GLint viewportNow[4] = {};
  // Read from within a frame, when the new projection must be in force.
  view->Scene = [&] { glGetIntegerv(GL_VIEWPORT, viewportNow); };
  view->RenderFrame();
  EXPECT_EQ(viewportNow[2], 420);
}

TEST_F(Events, CloseRequestRaisesOnCloseAndCaNoneKeepsTheForm) {
  int closes = 0;
  view->OnClose = [&](TObject* Sender, TCloseAction& Action) {
    EXPECT_EQ(Sender, view);
    ++closes;
    Action = caNone;
  };
  // Tries both ways to close, the window manager's request and then Escape. Waiting for the count
  // after each shows that either one raises OnClose by itself.
  xclient::RequestClose(window);
  EXPECT_TRUE(Pump(2000, [&] { return closes == 1; }));
  xclient::Key("Escape", true);
  xclient::Key("Escape", false);
  EXPECT_TRUE(Pump(2000, [&] { return closes == 2; }));
  EXPECT_FALSE(Application->Terminated()) << "the main form stays open";
  EXPECT_TRUE(xclient::Viewable(window));
}

}  // namespace
