// The demo form: three frames at construction, one quadric per frame, its four
// lights placed under the default camera, and a round sphere in the middle of
// the first frame whatever the window's shape.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <GL/glu.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "support/frame_pixels.h"
#include "support/probe.h"

// Counting wrappers around the real GLU calls: the demo form is linked into
// this program, so its calls land here first.
namespace {
int gNewQuadrics = 0;
int gDeletedQuadrics = 0;
bool gRefuseQuadrics = false;

template <class F>
F Real(const char* name) {
  static_assert(sizeof(F) == sizeof(void*));
  void* symbol = dlsym(RTLD_NEXT, name);
  if (!symbol) {
    std::fprintf(stderr, "no %s after this program\n", name);
    std::abort();
  }
  F f;
  std::memcpy(&f, &symbol, sizeof f);
  return f;
}
}  // namespace

extern "C" GLUquadric* gluNewQuadric() {
  static const auto real = Real<GLUquadric* (*)()>("gluNewQuadric");
  if (gRefuseQuadrics) return nullptr;
  GLUquadric* quadric = real();
  if (quadric) ++gNewQuadrics;
  return quadric;
}

extern "C" void gluDeleteQuadric(GLUquadric* quadric) {
  static const auto real = Real<void (*)(GLUquadric*)>("gluDeleteQuadric");
  if (quadric) ++gDeletedQuadrics;
  real(quadric);
}

namespace {

// The frame just drawn; a hidden window does not swap, so it is in the back
// buffer.
Frame Drawn(TForm& form) {
  Frame f{form.ClientWidth(), form.ClientHeight(), {}};
  f.Pixels = ReadPixels(f.Width, f.Height, GL_BACK);
  return f;
}

std::array<float, 4> LightVector(GLenum light, GLenum name) {
  std::array<float, 4> v{};
  glGetLightfv(light, name, v.data());
  return v;
}

void ExpectNear4(const std::array<float, 4>& actual, const std::array<float, 4>& expected) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5) << "component " << i;
}

TEST(DemoScene, ConstructionDrawsThreeFramesEachWithOneQuadric) {
  gNewQuadrics = gDeletedQuadrics = 0;
  ProbeForm1* form = MakeForm<ProbeForm1>();
  EXPECT_EQ(form->Frames, 3);
  EXPECT_EQ(gNewQuadrics, 3);
  EXPECT_EQ(gDeletedQuadrics, 3);
  for (int i = 0; i < 5; ++i) form->RenderFrame();
  EXPECT_EQ(gNewQuadrics, 8);
  EXPECT_EQ(gDeletedQuadrics, 8);
  delete form;
}

TEST(DemoScene, WithoutAQuadricAFrameDrawsNoSphere) {
  ProbeForm1* form = MakeForm<ProbeForm1>();
  ASSERT_FALSE(ForegroundBox(Drawn(*form)).Empty());
  gRefuseQuadrics = true;
  const int deleted = gDeletedQuadrics;
  form->RenderFrame();
  gRefuseQuadrics = false;
  EXPECT_TRUE(ForegroundBox(Drawn(*form)).Empty());
  EXPECT_EQ(gDeletedQuadrics, deleted);
  form->RenderFrame();
  EXPECT_FALSE(ForegroundBox(Drawn(*form)).Empty());
  delete form;
}

TEST(DemoScene, LightsArePlacedUnderTheDefaultCamera) {
  ProbeForm1* form = MakeForm<ProbeForm1>();
  for (int i = 0; i < 8; ++i) EXPECT_EQ(bool(glIsEnabled(GL_LIGHT0 + i)), i >= 1 && i <= 4) << "light " << i;
  // Eye coordinates: the camera at distance 10 shifts everything by -10 in z.
  ExpectNear4(LightVector(GL_LIGHT1, GL_POSITION), {0, 0, 1, 0});  // GL's default, never set
  ExpectNear4(LightVector(GL_LIGHT2, GL_POSITION), {-2, 0, -9, 1});
  ExpectNear4(LightVector(GL_LIGHT3, GL_POSITION), {2, 0, -9, 1});
  ExpectNear4(LightVector(GL_LIGHT4, GL_POSITION), {0, -10, 0, 1});
  ExpectNear4(LightVector(GL_LIGHT1, GL_DIFFUSE), {0.5f, 0.5f, 0.5f, 1});
  ExpectNear4(LightVector(GL_LIGHT2, GL_DIFFUSE), {1, 1, 0, 1});
  ExpectNear4(LightVector(GL_LIGHT3, GL_DIFFUSE), {0, 1, 0, 1});
  ExpectNear4(LightVector(GL_LIGHT4, GL_DIFFUSE), {0.3f, 0.3f, 0.3f, 1});
  ExpectNear4(LightVector(GL_LIGHT4, GL_SPECULAR), {1, 1, 1, 1});
  ExpectNear4(LightVector(GL_LIGHT3, GL_SPECULAR), {0, 0, 0, 1});
  float cutoff = 0;
  glGetLightfv(GL_LIGHT4, GL_SPOT_CUTOFF, &cutoff);
  EXPECT_EQ(cutoff, 60.0f);
  std::array<float, 4> ambient{};
  glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient.data());
  EXPECT_EQ(ambient[0], 0.0f);
  EXPECT_FALSE(glIsEnabled(GL_FOG));

  // A later set-up places them under the transform of the last frame: here
  // the model turned by 90 degrees about y, so model (x, y, z) is eye (z, y, -x - 10).
  form->FPhi = 90;
  form->RenderFrame();
  glDisable(GL_LIGHT2);
  form->SetNatezenieSwiatlaOtoczenia(0.5f);
  EXPECT_TRUE(glIsEnabled(GL_LIGHT2));
  ExpectNear4(LightVector(GL_LIGHT2, GL_POSITION), {1, 0, -8, 1});
  ExpectNear4(LightVector(GL_LIGHT3, GL_POSITION), {1, 0, -12, 1});
  ExpectNear4(LightVector(GL_LIGHT4, GL_POSITION), {10, -10, -10, 1});
  delete form;
}

// The sphere as the window shows it: centred, round, and as large as the
// frustum and the camera distance make a unit sphere at distance 10. The wire
// outline is a 30-gon ring near the silhouette, so it may fall short of the
// true silhouette by up to 1 - cos(6 degrees) of the radius; a line is a
// pixel wide. Hence the tolerance: 1.5 pixels plus 0.6 % of the radius.
TEST(DemoScene, FirstFrameShowsARoundCentredSphereOfThePredictedSize) {
  struct Case {
    int width, height;  // 0: as constructed
  };
  for (const Case& c : {Case{0, 0}, Case{500, 500}, Case{400, 800}, Case{1000, 400}}) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    ProbeForm1* form = MakeForm<ProbeForm1>();
    if (c.width) {
      const int frames = form->Frames;
      ResizeClient(*form, c.width, c.height);
      ASSERT_TRUE(Pump(3000, [&] { return form->Frames > frames; })) << "no frame after the resize";
      ASSERT_EQ(form->ClientWidth(), c.width);
      ASSERT_EQ(form->ClientHeight(), c.height);
    } else {
      EXPECT_EQ(form->ClientWidth(), 870);
      EXPECT_EQ(form->ClientHeight(), 500);
    }
    const Frame frame = Drawn(*form);
    const Box box = ForegroundBox(frame);
    ASSERT_FALSE(box.Empty());
    const double predicted = PredictedSphereRadius(frame.Width);
    const double tolerance = 1.5 + 0.006 * predicted;
    std::printf(
        "client %dx%d: radius predicted %.2f px, measured %.1f (x) %.1f (y), centre (%.1f, %.1f), tolerance %.2f\n",
        frame.Width, frame.Height, predicted, box.HalfWidth(), box.HalfHeight(), box.CentreX(), box.CentreY(),
        tolerance);
    EXPECT_NEAR(box.CentreX(), frame.Width / 2.0, 1.0);
    EXPECT_NEAR(box.CentreY(), frame.Height / 2.0, 1.0);
    EXPECT_NEAR(box.HalfWidth(), predicted, tolerance);
    EXPECT_NEAR(box.HalfHeight(), predicted, tolerance);

    // Yellow light 2 on the left, green light 3 on the right, grey light 1
    // everywhere: the left half is as red as it is green, the right half
    // clearly greener.
    long red[2] = {0, 0}, green[2] = {0, 0};
    for (int y = box.MinY; y <= box.MaxY; ++y)
      for (int x = box.MinX; x <= box.MaxX; ++x) {
        const int side = x < frame.Width / 2 ? 0 : 1;
        red[side] += frame.At(x, y).r;
        green[side] += frame.At(x, y).g;
      }
    std::printf("  left red %ld green %ld, right red %ld green %ld\n", red[0], green[0], red[1], green[1]);
    ASSERT_GT(green[0], 0);
    ASSERT_GT(green[1], 0);
    EXPECT_GT(double(red[0]) / green[0], 0.9);
    EXPECT_LT(double(red[1]) / green[1], 0.75);
    delete form;
  }
}

}  // namespace
