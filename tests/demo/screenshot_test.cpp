// The demo's first frame as the user sees it: the shown window under a window
// manager, read back from the X server. Written to <build>/screenshots/demo.png.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/png_file.h"
#include "support/image_frame.h"
#include "support/probe.h"

namespace {

TEST(DemoScreenshot, FirstFrameOnScreen) {
  ProbeForm1* form = MakeForm<ProbeForm1>();
  form->Show();
  const unsigned long id = XWindowOf(*form);
  // Shown, framed by the window manager, fitted into the stored outer size and
  // drawn at that size.
  ASSERT_TRUE(Pump(5000, [&] {
    std::array<int, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    const xclient::Rect outer = xclient::FrameRect(id);
    return WindowOf(*form)->Exposed() && !(outer == xclient::ClientRect(id)) && outer.Width == form->Width &&
           outer.Height == form->Height &&
           viewport == std::array<int, 4>{0, 0, form->ClientWidth(), form->ClientHeight()};
  })) << "the window never settled";
  Pump(50);  // the paint that follows
  const int frames = form->Frames;

  const xclient::Rect outer = xclient::FrameRect(id);
  const xclient::Rect inner = xclient::ClientRect(id);
  xclient::Image screen;
  ASSERT_TRUE(xclient::Grab(xclient::Root(), screen));
  const xclient::Image shot = Crop(screen, outer);
  const xclient::Rect client{inner.X - outer.X, inner.Y - outer.Y, form->ClientWidth(), form->ClientHeight()};
  std::printf("outer %dx%d at (%d, %d), client %dx%d\n", outer.Width, outer.Height, outer.X, outer.Y, client.Width,
              client.Height);

  // What is on screen is the demo's sphere, centred and of the predicted size.
  const Frame frame = FrameOf(shot, client);
  const Box box = ForegroundBox(frame);
  ASSERT_FALSE(box.Empty()) << "nothing on screen";
  const double predicted = PredictedSphereRadius(frame.Width);
  std::printf("on screen: radius predicted %.2f px, measured %.1f (x) %.1f (y), centre (%.1f, %.1f) of %dx%d\n",
              predicted, box.HalfWidth(), box.HalfHeight(), box.CentreX(), box.CentreY(), frame.Width, frame.Height);
  EXPECT_NEAR(box.CentreX(), frame.Width / 2.0, 1.0);
  EXPECT_NEAR(box.CentreY(), frame.Height / 2.0, 1.0);
  EXPECT_NEAR(box.HalfWidth(), predicted, 1.5 + 0.006 * predicted);
  EXPECT_NEAR(box.HalfHeight(), predicted, 1.5 + 0.006 * predicted);
  EXPECT_EQ(form->Frames, frames) << "the window redrew while it was grabbed";

  const std::filesystem::path dir = ORVANE_BUILD_DIR "/screenshots";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "demo.png").string();
  ASSERT_TRUE(orvane::platform::WritePngFile(path, shot.Width, shot.Height, shot.Rgb));
  std::printf("screenshot: %s\n", path.c_str());
  delete form;
}

}  // namespace
