// Scaled forms under Xft.dpi: 192 on a monitor whose size says 96 (xrandr
// --setmonitor 1920 pixels in 508 mm; both set before the program starts),
// under openbox: a resource's bounds at 96 are scaled when the window is
// created and kept inside the work area, Scaled false keeps them, and a form
// made in code is in device pixels already. QT_ENABLE_HIGHDPI_SCALING=1 (set
// by the test's CMake entry) changes nothing of it on Qt, and the program's
// children still get it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/probe.h"
#include "support/x_client.h"

namespace {

class PlainForm : public TForm {
public:
  using TForm::TForm;
};

xclient::Rect Shown(TForm& form) {
  form.Show();
  EXPECT_TRUE(Pump(5000, [&] { return WindowOf(form)->Exposed(); }));
  const unsigned long id = XWindowOf(form);
  xclient::Rect frame;
  // The frame fitted once the window manager has told it.
  Pump(3000, [&] {
    frame = xclient::FrameRect(id);
    return frame.Height > xclient::ClientRect(id).Height && frame.Width == form.Width && frame.Height == form.Height;
  });
  return frame;
}

TEST(ScaledForm, BoundsAtTheResourcesDpiTakeTheMonitorsWhenTheWindowIsCreated) {
  ASSERT_EQ(Screen->PixelsPerInch(), 192) << "Xft.dpi's, not the monitor's size";
  ASSERT_EQ(Screen->Monitors(0).PixelsPerInch, 192);
  ASSERT_STREQ(std::getenv("QT_ENABLE_HIGHDPI_SCALING"), "1") << "the environment as the program was given it";

  struct Case {
    const char* What;
    int Left, Top, Width, Height;
    bool Scaled;
    xclient::Rect Window;
  };
  const Case cases[] = {
      {"scaled", 100, 50, 400, 300, true, {200, 100, 800, 600}},
      {"scaled past the work area: kept inside it", 300, 200, 1200, 700, true, {0, 0, 1920, 1080}},
      {"scaled on the right: moved in", 1000, 100, 600, 300, true, {720, 200, 1200, 600}},
      {"not scaled", 100, 50, 400, 300, false, {100, 50, 400, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    auto* form = MakeForm<PlainForm>();
    const TFormResource<PlainForm> resource{.Name = "Plain",
                                            .Left = c.Left,
                                            .Top = c.Top,
                                            .Width = c.Width,
                                            .Height = c.Height,
                                            .Caption = "Plain",
                                            .PixelsPerInch = 96,
                                            .TextHeight = 13,
                                            .Scaled = c.Scaled};
    form->ApplyResource(resource);
    EXPECT_EQ(form->Scaled(), c.Scaled);
    EXPECT_EQ(form->Width, c.Width) << "as stored until the window is created";
    const xclient::Rect frame = Shown(*form);
    EXPECT_EQ(frame, c.Window) << frame.X << "," << frame.Y << " " << frame.Width << "x" << frame.Height;
    EXPECT_EQ(form->PixelsPerInch, c.Scaled ? 192 : 96);
    delete form;
  }

  // A form made in code: at the screen's dots per inch, not scaled.
  auto* form = MakeForm<PlainForm>();
  EXPECT_EQ(form->PixelsPerInch, 192);
  form->SetBounds(100, 50, 400, 300);
  EXPECT_EQ(Shown(*form), (xclient::Rect{100, 50, 400, 300}));
  delete form;
}

}  // namespace
