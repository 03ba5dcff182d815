// Pointer positions on a desktop larger than the primary screen, with real
// input through the X server: in a window wider than the screen and placed
// partly left of it, drags and pans that start past the screen's width turn
// and pan as anywhere else; a button pressed outside the window during a drag
// is measured where it was pressed. Registered with and without a window
// manager: the placement and the pointer grab must hold in both.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "support/probe.h"
#include "support/x_client.h"

namespace {

// Counts the mouse messages the view form receives, so that a step can wait
// for its own event whatever the view makes of it.
class CountingForm : public ProbeForm1 {
public:
  using ProbeForm1::ProbeForm1;
  std::map<UINT, int> Messages;

protected:
  void WndProc(TMessage& m) override {
    ProbeForm1::WndProc(m);
    if (m.Msg >= WM_MOUSEFIRST && m.Msg <= WM_MOUSEWHEEL) ++Messages[m.Msg];
  }
};

class WideDesktop : public testing::Test {
protected:
  void TearDown() override {
    ReleaseButtons();
    delete form;
  }

  // Shows the form with its outer frame at `outer`, on whatever the window
  // manager (if any) makes of it.
  void Show(xclient::Rect outer) {
    form = MakeForm<CountingForm>();
    form->Left = outer.X;
    form->Top = outer.Y;
    form->Width = outer.Width;
    form->Height = outer.Height;
    form->Show();
    ASSERT_TRUE(Pump(5000, [&] { return WindowOf(*form)->Exposed(); }));
    Pump(300);
  }

  struct Point {
    int x, y;
  };
  // The point (x, y) of the client area on the screen.
  Point Global(int x, int y) const {
    const xclient::Rect client = xclient::ClientRect(XWindowOf(*form));
    return {client.X + x, client.Y + y};
  }

  // One X event, then the Qt events until the view has had `msg` once more.
  void Step(UINT msg, const std::function<void()>& send) {
    const int before = form->Messages[msg];
    send();
    xclient::Sync();
    ASSERT_TRUE(Pump(3000, [&] { return form->Messages[msg] > before; })) << "message " << msg;
  }
  void MoveTo(int x, int y) {
    const Point g = Global(x, y);
    Step(WM_MOUSEMOVE, [g] { xclient::MoveTo(g.x, g.y); });
  }
  // X buttons 1 (left) and 3 (right).
  void Button(int button, bool down) {
    const UINT msg = button == 1 ? (down ? WM_LBUTTONDOWN : WM_LBUTTONUP) : (down ? WM_RBUTTONDOWN : WM_RBUTTONUP);
    Step(msg, [=] { xclient::Button(button, down); });
    held[button] = down;
  }
  void ReleaseButtons() {
    for (auto& [button, down] : held)
      if (down) xclient::Button(button, false);
    xclient::Sync();
    Pump(50);
    if (form) form->FTimer->SetEnabled(false);
  }
  void Reset() {
    form->FTimer->SetEnabled(false);
    form->FPhi = form->FTheta = form->FX = form->FY = 0;
  }

  CountingForm* form = nullptr;
  std::map<int, bool> held;
};

// A window 3300 pixels wide with its left edge 1200 pixels left of a screen
// 1920 wide: client x 1200 to 3119 is on the screen.
TEST_F(WideDesktop, DragsAndPansPastTheScreenWidthTurnAndPanAsAnywhereElse) {
  const int screenWidth = Screen->Width();
  ASSERT_EQ(screenWidth, 1920);
  Show({-1200, 150, 3300, 500});
  const Point origin = Global(0, 0);
  ASSERT_LT(origin.x, -1100) << "the window was moved onto the screen";
  ASSERT_GE(form->ClientWidth(), 3200) << "the window was narrowed to the screen";

  struct Case {
    const char* name;
    int from, to;  // client x of the press and of the one move
  };
  const Case cases[] = {
      {"well inside the screen's width", 1300, 1350},
      {"up to the screen's width", 1870, 1920},
      {"across the screen's width", 1900, 1950},
      {"from the screen's width", 1920, 1970},
      {"past it", 2000, 2050},
      {"far past it, leftwards", 3000, 2950},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GE(origin.x + std::max(c.from, c.to) + 75, 0);
    ASSERT_LT(origin.x + std::max(c.from, c.to) + 75, screenWidth);
    const float turn = (c.to - c.from) / 5.0f;

    // Left: 5 pixels a degree, and the last step is the coast's speed.
    MoveTo(c.from, 250);
    Button(1, true);
    EXPECT_EQ(form->FMouseDownX, c.from);
    MoveTo(c.to, 260);
    EXPECT_FLOAT_EQ(form->FDragPhi, turn);
    EXPECT_FLOAT_EQ(form->FDragTheta, 2);
    EXPECT_EQ(form->FMouseSpeedX, float(c.to - c.from));
    EXPECT_EQ(form->FMouseSpeedY, 10.0f);
    Button(1, false);
    EXPECT_FLOAT_EQ(form->FPhi, turn < 0 ? 360 + turn : turn);
    EXPECT_FLOAT_EQ(form->FTheta, 2);
    EXPECT_TRUE(form->FTimer->Enabled());
    Reset();

    // Right: 75 pixels a scene unit.
    MoveTo(c.from, 250);
    Button(3, true);
    MoveTo(c.from + 75, 250 - 75);
    EXPECT_FLOAT_EQ(form->FDragX, 1);
    EXPECT_FLOAT_EQ(form->FDragY, 1);
    Button(3, false);
    EXPECT_FLOAT_EQ(form->FX, 1);
    EXPECT_FLOAT_EQ(form->FY, 1);
    Reset();
  }
}

// While a button is held the window has the pointer: a press of the other
// button outside the window reaches it with a position left of or above the
// client area, and the drag goes on from there.
TEST_F(WideDesktop, APressOutsideTheWindowMidDragIsMeasuredWhereItHappened) {
  Show({300, 200, 800, 500});
  ASSERT_GT(Global(-150, -100).x, 0);
  ASSERT_GT(Global(-150, -100).y, 0);

  struct Case {
    const char* name;
    int first, second;  // X buttons: the drag's, the one pressed outside
    Point outside;
  };
  const Case cases[] = {
      {"left drag, right pressed left of the window", 1, 3, {-100, 200}},
      {"left drag, right pressed above it", 1, 3, {300, -60}},
      {"left drag, right pressed above and left", 1, 3, {-150, -100}},
      {"right drag, left pressed left of the window", 3, 1, {-100, 200}},
      {"right drag, left pressed above it", 3, 1, {300, -60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MoveTo(400, 250);
    Button(c.first, true);
    MoveTo(c.outside.x, c.outside.y);
    Button(c.second, true);
    EXPECT_EQ(form->FMouseDownX, c.outside.x);
    EXPECT_EQ(form->FMouseDownY, c.outside.y);
    Button(c.second, false);
    // 20 pixels right and 20 down of the second press.
    MoveTo(c.outside.x + 20, c.outside.y + 20);
    if (c.first == 1) {
      EXPECT_FLOAT_EQ(form->FDragPhi, 4);
      EXPECT_FLOAT_EQ(form->FDragTheta, 4);
      EXPECT_EQ(form->FMouseSpeedX, 20.0f);
      EXPECT_EQ(form->FMouseSpeedY, 20.0f);
    } else {
      EXPECT_FLOAT_EQ(form->FDragX, float(20 / 75.0));
      EXPECT_FLOAT_EQ(form->FDragY, float(-20 / 75.0));
    }
    Button(c.first, false);
    EXPECT_TRUE(std::isfinite(form->FPhi) && std::fabs(form->FPhi) < 360);
    Reset();
  }
}

}  // namespace
