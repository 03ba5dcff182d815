// Two monitors side by side on one 3840x1080 screen (xrandr --setmonitor,
// before the program starts), under openbox: the monitor list, the form's
// monitor, and maximise and full screen filling that monitor only.
#include <gtest/gtest.h>

#include "support/probe.h"
#include "support/x_client.h"

namespace {

// Takes one form through normal, maximised, full screen and back to normal on the right-hand
// monitor, then moves it to the left one. Every state builds on the one before, so the order
// matters, and each change is waited for with Pump before it is judged. The helper turns edges
// into position and size for comparison with X rectangles: the right monitor's 1920 to 3840
// becomes X 1920, Width 1920.
xclient::Rect Of(const TRect& r) { return {r.Left, r.Top, r.Width(), r.Height()}; }

TEST(Monitors, TheListTheFormsMonitorAndMaximiseAndFullScreenOnIt) {
  ASSERT_EQ(Screen->MonitorCount(), 2);
  const TMonitor left = Screen->Monitors(0), right = Screen->Monitors(1);
  EXPECT_EQ(left.BoundsRect, (TRect{0, 0, 1920, 1080}));
  EXPECT_EQ(right.BoundsRect, (TRect{1920, 0, 3840, 1080}));
  EXPECT_EQ(int(left.Primary) + int(right.Primary), 1) << "one primary";
  EXPECT_EQ(right.MonitorNum, 1);
  for (const TMonitor& m : {left, right}) {
    EXPECT_GE(m.WorkareaRect.Left, m.BoundsRect.Left);
    EXPECT_LE(m.WorkareaRect.Right, m.BoundsRect.Right);
    EXPECT_EQ(m.PixelsPerInch, 96);
  }
  EXPECT_EQ(Screen->PixelsPerInch(), 96);

  auto* form = MakeForm<ProbeForm1>();
  form->SetBounds(2200, 150, 700, 450);
  form->Show();
  ASSERT_TRUE(Pump(5000, [&] { return WindowOf(*form)->Exposed(); }));
  const unsigned long id = XWindowOf(*form);
  EXPECT_TRUE(Pump(3000, [&] { return xclient::FrameRect(id) == xclient::Rect{2200, 150, 700, 450}; }));
  EXPECT_EQ(form->Monitor().MonitorNum, 1);

  form->SetWindowState(wsMaximized);
  // 1500 lies between the normal 700 and a maximised 1920. A window spread over both monitors
  // would pass too, so the frame's edges are checked below.
  EXPECT_TRUE(Pump(3000, [&] { return form->ClientWidth() > 1500; }));
  Pump(300);
  const xclient::Rect maximised = xclient::FrameRect(id);
  EXPECT_GE(maximised.X, 1920) << "on its monitor";
  EXPECT_LE(maximised.X + maximised.Width, 3840);
  EXPECT_EQ(form->Monitor().MonitorNum, 1);

  // Removing the border while still maximised is what asks for full screen, so both settings are
  // undone afterwards.
  form->SetBorderStyle(bsNone);
  EXPECT_TRUE(Pump(3000, [&] { return xclient::ClientRect(id) == Of(right.BoundsRect); }))
      << "full screen on its monitor: " << xclient::ClientRect(id).X << "," << xclient::ClientRect(id).Width;
  form->SetWindowState(wsNormal);
  form->SetBorderStyle(bsSizeable);
  EXPECT_TRUE(Pump(3000, [&] { return form->WindowState() == wsNormal && form->ClientWidth() < 1500; }))
      << "state " << form->WindowState() << ", client width " << form->ClientWidth() << ", _NET_WM_STATE "
      << testing::PrintToString(xclient::AtomNames(id, "_NET_WM_STATE"));
  // From 100, a window 700 wide ends at 800, well inside the left monitor.
  form->SetLeft(100);
  EXPECT_TRUE(Pump(3000, [&] { return form->Monitor().MonitorNum == 0; }));
  delete form;
}

}  // namespace
