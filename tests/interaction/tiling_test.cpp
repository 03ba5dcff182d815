// Under a tiling window manager (i3), which gives a new window its tile's size
// before the window's first frame: every frame drawn on screen, the first one
// included, fills the window the window manager gave, and the sphere the user
// sees is centred in it at the size that width gives.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdio>
#include <vector>

#include "support/frame_pixels.h"
#include "support/image_frame.h"
#include "support/probe.h"
#include "support/x_client.h"

namespace {

// Records, for each frame drawn while the window is on screen, the viewport,
// the projection's aspect and the window's size on the server.
class FrameRecorder : public ProbeForm1 {
public:
  using ProbeForm1::ProbeForm1;
  struct Sample {
    GLint viewport[4];
    float aspect;  // width over height: m[5] / m[0] of the projection
    int serverWidth, serverHeight;
  };
  std::vector<Sample> Shown;

protected:
  void RenderFrame() override {
    ProbeForm1::RenderFrame();
    const unsigned long id = XWindowOf(*this);
    if (!id || !xclient::Viewable(id)) return;
    Sample s{};
    glGetIntegerv(GL_VIEWPORT, s.viewport);
    const auto p = GetMatrix(GL_PROJECTION_MATRIX);
    s.aspect = p[5] / p[0];
    xclient::Size(id, s.serverWidth, s.serverHeight);
    Shown.push_back(s);
  }
};

TEST(TilingWindowManager, EveryFrameOnScreenFillsTheTileFromTheFirstOn) {
  auto* form = MakeForm<FrameRecorder>();
  form->Show();
  ASSERT_TRUE(Pump(5000, [&] { return WindowOf(*form)->Exposed() && !form->Shown.empty(); }))
      << "no frame was drawn on screen";
  Pump(500);  // the frames an expose or a late resize would bring
  const unsigned long id = XWindowOf(*form);
  int width = 0, height = 0;
  xclient::Size(id, width, height);
  std::printf("tile %dx%d; %zu frames on screen, the first at viewport %dx%d\n", width, height, form->Shown.size(),
              form->Shown.front().viewport[2], form->Shown.front().viewport[3]);
  // i3 ignores the stored size: the window fills the screen but for i3's bar
  // and its own border and title.
  ASSERT_GT(width, 1800) << "the window manager did not tile the window";

  for (size_t i = 0; i < form->Shown.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i) + " on screen");
    const auto& s = form->Shown[i];
    EXPECT_EQ(std::vector<GLint>(s.viewport, s.viewport + 4), (std::vector<GLint>{0, 0, width, height}));
    EXPECT_EQ(std::pair(s.serverWidth, s.serverHeight), std::pair(width, height));
    EXPECT_NEAR(s.aspect, float(width) / float(height), 1e-3);
  }
  EXPECT_EQ(std::pair(form->ClientWidth(), form->ClientHeight()), std::pair(width, height));

  xclient::Image picture;
  ASSERT_TRUE(xclient::Grab(id, picture));
  const Frame frame = FrameOf(picture, {0, 0, picture.Width, picture.Height});
  const Box box = ForegroundBox(frame);
  ASSERT_FALSE(box.Empty());
  const double predicted = PredictedSphereRadius(frame.Width);
  std::printf("sphere: radius predicted %.1f, measured %.1f x %.1f, centre off by (%+.1f, %+.1f)\n", predicted,
              box.HalfWidth(), box.HalfHeight(), box.CentreX() - frame.Width / 2.0, box.CentreY() - frame.Height / 2.0);
  EXPECT_NEAR(box.CentreX(), frame.Width / 2.0, 1.0);
  EXPECT_NEAR(box.CentreY(), frame.Height / 2.0, 1.0);
  EXPECT_NEAR(box.HalfWidth(), predicted, 1.5 + 0.006 * predicted);
  EXPECT_NEAR(box.HalfHeight(), predicted, 1.5 + 0.006 * predicted);
  delete form;
}

}  // namespace
