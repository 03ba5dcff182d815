// On a screen scaled by 2 (QT_SCALE_FACTOR, set by the test's CMake entry) Qt
// speaks in logical pixels; the view must get device pixels for positions and
// the client size alike, so a drag turns and pans by the same amounts per
// physical pixel as on an unscaled screen.
#include <gtest/gtest.h>

#include "interaction/qt_input.h"
#include "support/qt_probe.h"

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

}  // namespace
