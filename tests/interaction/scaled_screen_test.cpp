// On a screen scaled by 2 (QT_SCALE_FACTOR, set by the test's CMake entry) Qt
// speaks in logical pixels; the view must get device pixels for positions and
// the client size alike, so a drag turns and pans by the same amounts per
// physical pixel as on an unscaled screen. The window is placed and sized in
// device pixels too, odd ones included (no window manager here to round them
// to Qt's resize step), and the form's bounds read it so.
#include <gtest/gtest.h>

#include "interaction/qt_input.h"
#include "support/qt_probe.h"
#include "support/x_client.h"

namespace {

using namespace input;
using ScaledScreen = QtFormTest<ProbeForm1>;

TEST_F(ScaledScreen, PositionsAndClientSizeAreInDevicePixels) {
  ASSERT_DOUBLE_EQ(w->devicePixelRatio(), 2.0);
  EXPECT_EQ(form->ClientWidth(), 2 * w->width());
  EXPECT_EQ(form->ClientHeight(), 2 * w->height());

  // 50 logical pixels right and 25 down are 100 and 50 device pixels: 20 and
  // 10 degrees at 5 pixels a degree.
  Press(w, {100, 60}, Qt::LeftButton);
  EXPECT_EQ(form->FMouseDownX, 200);
  EXPECT_EQ(form->FMouseDownY, 120);
  Move(w, {150, 85}, Qt::LeftButton);
  EXPECT_FLOAT_EQ(form->FDragPhi, 20.0f);
  EXPECT_FLOAT_EQ(form->FDragTheta, 10.0f);
  Release(w, {150, 85}, Qt::LeftButton);

  // 75 logical pixels right are 150 device pixels: 2 scene units.
  Press(w, {100, 60}, Qt::RightButton);
  Move(w, {175, 60}, Qt::RightButton);
  EXPECT_FLOAT_EQ(form->FDragX, 2.0f);
}

TEST_F(ScaledScreen, BoundsAreInDevicePixels) {
  form->Show();
  ASSERT_TRUE(Pump(5000, [&] { return w->isExposed(); }));
  const unsigned long id = XWindowOf(*form);
  EXPECT_EQ(xclient::ClientRect(id), (xclient::Rect{193, 169, 870, 500})) << "the resource's, at 96 dots per inch";
  form->SetBounds(101, 51, 401, 301);
  EXPECT_TRUE(Pump(3000, [&] { return xclient::ClientRect(id) == xclient::Rect{101, 51, 401, 301}; }));
  // Qt asks for its own units first (201 x 151, 402 x 302 pixels), then for
  // the pixels themselves: the form hears both sizes, in that order.
  EXPECT_TRUE(
      Pump(3000, [&] { return form->Left == 101 && form->Top == 51 && form->Width == 401 && form->Height == 301; }))
      << form->Left << "," << form->Top << " " << form->Width << "x" << form->Height;
  EXPECT_EQ(form->ClientWidth(), 401);
  EXPECT_EQ(form->ClientHeight(), 301);
  EXPECT_EQ(Screen->PixelsPerInch(), 96) << "QT_SCALE_FACTOR is not the desktop's dots per inch";
}

}  // namespace
