// One frame: cleared to the background colour, the room fixed to the viewer,
// the camera and model transform from committed plus in-progress values,
// texturing only around the scene, axes only when asked for.
#include <gtest/gtest.h>

#include <cmath>

#include "support/frame_pixels.h"
#include "support/probe.h"

namespace {

// The demo form, recording the GL state its scene is drawn with. Without the
// sphere a frame shows only what the view itself draws.
class RecordingForm : public TForm1 {
public:
  using TForm1::TForm1;
  bool DrawSphere = true;
  int Scenes = 0;
  bool TextureInScene = false;
  std::array<float, 16> ModelviewInScene{};
  std::array<float, 4> ColourAtScene{};

protected:
  void DrawScene() override {
    ++Scenes;
    TextureInScene = glIsEnabled(GL_TEXTURE_2D);
    glGetFloatv(GL_MODELVIEW_MATRIX, ModelviewInScene.data());
    glGetFloatv(GL_CURRENT_COLOR, ColourAtScene.data());
    if (DrawSphere) TForm1::DrawScene();
  }
};

using Form = Probe<RecordingForm>;

class FrameTest : public testing::Test {
protected:
  static void SetUpTestSuite() { form = MakeForm<Form>(); }
  static void TearDownTestSuite() {
    delete form;
    form = nullptr;
  }
  void SetUp() override {
    // The demo's state after construction, and a plain scene.
    form->FR = 10;
    form->FPhi = form->FTheta = form->FX = form->FY = 0;
    form->FDragPhi = form->FDragTheta = form->FDragX = form->FDragY = 0;
    form->ShowAxes = false;
    form->SetNieruchomyPokoj(false);
    form->SetTeksturowanie(true);
    form->DrawSphere = true;
    form->SetKolorTla(clBlack);
  }

  // The frame just drawn; a hidden window keeps it in the back buffer.
  Frame Drawn() {
    Frame f{form->ClientWidth(), form->ClientHeight(), {}};
    f.Pixels = ReadPixels(f.Width, f.Height, GL_BACK);
    return f;
  }

  static Form* form;
};

Form* FrameTest::form = nullptr;

int Byte(double v) { return int(std::lround(v * 255)); }

TEST_F(FrameTest, ClearsToTheLowThreeBytesOfTheBackground) {
  struct Case {
    TColor colour;
    float r, g, b;
  };
  for (const Case& c :
       {Case{0x00000000, 0, 0, 0}, Case{0x00FF8000, 0, 128 / 255.0f, 1}, Case{0x000080FF, 1, 128 / 255.0f, 0},
        Case{TColor(0xFF00FF80), 128 / 255.0f, 1, 0}, Case{TColor(0x80FFFFFF), 1, 1, 1}}) {
    SCOPED_TRACE(testing::Message() << std::hex << unsigned(c.colour));
    form->SetKolorTla(c.colour);
    std::array<float, 4> clear{};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear.data());
    EXPECT_FLOAT_EQ(clear[0], c.r);
    EXPECT_FLOAT_EQ(clear[1], c.g);
    EXPECT_FLOAT_EQ(clear[2], c.b);
    EXPECT_EQ(clear[3], 0.0f);
    // A corner, far from the sphere, shows it.
    EXPECT_EQ(Drawn().At(2, 2), (Rgb{Byte(c.r), Byte(c.g), Byte(c.b)}));
  }
}

TEST_F(FrameTest, RoomIsDrawnOnlyWhenSetInItsColourAndIgnoresTheCamera) {
  form->DrawSphere = false;
  form->RenderFrame();
  EXPECT_TRUE(ForegroundBox(Drawn()).Empty()) << "nothing but the room and the scene may draw";

  // Lit by the demo's lights; the channels the colour lacks stay dark.
  struct Case {
    TColor colour;
    float r, g, b;
  };
  for (const Case& c : {Case{clBlue, 0, 0, 1}, Case{TColor(0x000000FF), 1, 0, 0}, Case{TColor(0xFF00FF00), 0, 1, 0}}) {
    SCOPED_TRACE(testing::Message() << std::hex << unsigned(c.colour));
    form->SetNieruchomyPokoj(true);
    form->SetNieruchomyPokoj_Kolor(c.colour);
    form->FR = 10;
    form->FX = form->FY = form->FPhi = form->FTheta = 0;
    form->RenderFrame();
    EXPECT_EQ(form->ColourAtScene, (std::array<float, 4>{c.r, c.g, c.b, 1}));
    const Frame plain = Drawn();
    const Rgb centre = plain.At(plain.Width / 2, plain.Height / 2);  // the back wall
    EXPECT_EQ(centre.r > 0, c.r > 0);
    EXPECT_EQ(centre.g > 0, c.g > 0);
    EXPECT_EQ(centre.b > 0, c.b > 0);
    // The walls fill most of the view (the ones no light reaches stay dark).
    int lit = 0;
    for (int y = 0; y < plain.Height; ++y)
      for (int x = 0; x < plain.Width; ++x) lit += !plain.IsBackground(x, y);
    EXPECT_GT(lit, plain.Width * plain.Height / 2);

    form->FR = 3.5f;
    form->FX = 1.5f;
    form->FY = -0.75f;
    form->FDragX = 0.25f;
    form->FPhi = 40;
    form->FTheta = -25;
    form->FDragPhi = 7;
    form->RenderFrame();
    EXPECT_TRUE(Drawn().Pixels == plain.Pixels) << "the room moved with the camera";
    form->FDragX = 0;
    form->FDragPhi = 0;
  }
  form->SetNieruchomyPokoj(false);
  form->RenderFrame();
  EXPECT_TRUE(ForegroundBox(Drawn()).Empty());
}

TEST_F(FrameTest, TexturingIsOnOnlyWhileTheSceneIsDrawnAndOnlyWhenSet) {
  for (bool texturing : {true, false, true}) {
    SCOPED_TRACE(texturing ? "texturing" : "no texturing");
    form->SetTeksturowanie(texturing);
    const int scenes = form->Scenes;
    form->RenderFrame();
    EXPECT_EQ(form->Scenes, scenes + 1);
    EXPECT_EQ(form->TextureInScene, texturing);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  }
}

TEST_F(FrameTest, AxesOnlyWhenShownWorldAxesStayModelAxesMove) {
  form->DrawSphere = false;
  form->FX = 2;  // the model axes move right by 2 units
  // Unlit, the axes show their own colours.
  glDisable(GL_LIGHTING);
  form->RenderFrame();
  EXPECT_TRUE(ForegroundBox(Drawn()).Empty());

  form->ShowAxes = true;
  form->RenderFrame();
  const Frame f = Drawn();
  const auto in = [&](Rgb colour) { return [&f, colour](int x, int y) { return f.At(x, y) == colour; }; };
  const Rgb white{255, 255, 255}, blue{100, 100, 255};
  const Box world = BoxWhere(f.Width, f.Height, in(white)), model = BoxWhere(f.Width, f.Height, in(blue));
  int others = 0;
  for (int y = 0; y < f.Height; ++y)
    for (int x = 0; x < f.Width; ++x) {
      const Rgb p = f.At(x, y);
      others += !(p == white || p == blue || p == Rgb{0, 0, 0});
    }
  glEnable(GL_LIGHTING);
  form->ShowAxes = false;
  ASSERT_FALSE(world.Empty());
  ASSERT_FALSE(model.Empty());
  EXPECT_EQ(others, 0);
  // One unit at distance 10 spans 0.1 of the near plane's half-width 0.1/0.3.
  const double unit = 0.1 * 3 * f.Width / 2.0;
  const double cx = f.Width / 2.0, cy = f.Height / 2.0;
  // x and y axes from the origin; z points at the viewer and is a dot.
  EXPECT_NEAR(world.MinX, cx, 1.5);
  EXPECT_NEAR(world.MaxX + 1, cx + unit, 1.5);
  EXPECT_NEAR(world.MinY, cy, 1.5);
  EXPECT_NEAR(world.MaxY + 1, cy + unit, 1.5);
  EXPECT_NEAR(model.MinX, cx + 2 * unit, 1.5);
  EXPECT_NEAR(model.MaxX + 1, cx + 3 * unit, 1.5);
  EXPECT_NEAR(model.MinY, cy, 1.5);
}

// gluLookAt from (0, 0, r) to the origin, y up, is a shift by -r along z.
std::array<double, 16> ExpectedModelview(double r, double x, double y, double phi, double theta) {
  const double p = phi * M_PI / 180, t = theta * M_PI / 180;
  // Ry(phi) * Rx(theta), then the shift; column-major.
  const double cp = std::cos(p), sp = std::sin(p), ct = std::cos(t), st = std::sin(t);
  return {cp,      0,   -sp,     0,  // x column
          sp * st, ct,  cp * st, 0,  // y column
          sp * ct, -st, cp * ct, 0,  // z column
          x,       y,   -r,      1};
}

TEST_F(FrameTest, SceneIsSeenThroughCommittedPlusDraggedValues) {
  struct Case {
    float r, x, dragX, y, dragY, phi, dragPhi, theta, dragTheta;
  };
  for (const Case& c : {Case{10, 0, 0, 0, 0, 0, 0, 0, 0}, Case{10, 1.5f, 0, -0.5f, 0, 30, 0, -20, 0},
                        Case{10, 0, 1.5f, 0, -0.5f, 0, 30, 0, -20}, Case{7.25f, 1, 0.5f, -1, 0.5f, 200, -45, 60, 30},
                        Case{4, 0.75f, 0.75f, 0.25f, -0.75f, 15, 30, 45, 45}}) {
    SCOPED_TRACE(testing::Message() << "r " << c.r << " pan " << c.x << "+" << c.dragX << ", " << c.y << "+" << c.dragY
                                    << " phi " << c.phi << "+" << c.dragPhi << " theta " << c.theta << "+"
                                    << c.dragTheta);
    form->FR = c.r;
    form->FX = c.x;
    form->FDragX = c.dragX;
    form->FY = c.y;
    form->FDragY = c.dragY;
    form->FPhi = c.phi;
    form->FDragPhi = c.dragPhi;
    form->FTheta = c.theta;
    form->FDragTheta = c.dragTheta;
    form->RenderFrame();
    const auto expected =
        ExpectedModelview(c.r, c.x + c.dragX, c.y + c.dragY, c.phi + c.dragPhi, c.theta + c.dragTheta);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(form->ModelviewInScene[i], expected[i], 1e-5) << i;
    // The frame leaves the transform on the matrix for the lights set later.
    EXPECT_EQ(GetMatrix(GL_MODELVIEW_MATRIX), form->ModelviewInScene);
  }
}

}  // namespace
