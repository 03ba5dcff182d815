// Viewport and perspective follow the client area; the set-up that ends every
// projection puts lighting, blending and fog parameters back and leaves fog's
// switch alone.
#include <gtest/gtest.h>

#include <cmath>

#include "support/finite.h"
#include "support/probe.h"

#ifdef ORVANE_WITH_QT
#include "support/qt_probe.h"
#endif

namespace {

// What glFrustum(-0.1, 0.1, -0.1 a, 0.1 a, 0.3, 100) puts on the matrix, with
// a = height / width as a float; column-major like GL.
std::array<double, 16> ExpectedFrustum(int width, int height) {
  const float aspect = float(double(height) / width);
  const double l = -0.1, r = 0.1, b = -0.1 * aspect, t = 0.1 * aspect, n = 0.3, f = 100.0;
  std::array<double, 16> m{};
  m[0] = 2 * n / (r - l);
  m[5] = 2 * n / (t - b);
  m[8] = (r + l) / (r - l);
  m[9] = (t + b) / (t - b);
  m[10] = -(f + n) / (f - n);
  m[11] = -1;
  m[14] = -2 * f * n / (f - n);
  return m;
}

std::array<int, 4> Viewport() {
  std::array<int, 4> v{};
  glGetIntegerv(GL_VIEWPORT, v.data());
  return v;
}

class Projection : public testing::Test {
protected:
  void SetUp() override { form = MakeForm<ProbeForm1>(); }
  void TearDown() override { delete form; }

  // Resizes the client area to `width` x `height` device pixels and waits for
  // the window's own resize handling to run.
  bool ResizeClient(int width, int height) {
    ::ResizeClient(*form, width, height);
    return Pump(3000, [&] { return Viewport() == std::array<int, 4>{0, 0, width, height}; });
  }

  ProbeForm1* form = nullptr;
};

TEST_F(Projection, FrustumAndViewportFollowTheClientArea) {
  struct Case {
    int width, height;
    double bottomTop;  // |bottom| = top at the near plane
  };
  for (const Case& c :
       {Case{400, 400, 0.1}, Case{800, 400, 0.05}, Case{400, 800, 0.2}, Case{870, 500, 0.1 * 500 / 870}}) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    ASSERT_TRUE(ResizeClient(c.width, c.height)) << "viewport never became the client area";
    EXPECT_EQ(form->ClientWidth(), c.width);
    EXPECT_EQ(form->ClientHeight(), c.height);
    const auto actual = GetMatrix(GL_PROJECTION_MATRIX);
    const auto expected = ExpectedFrustum(c.width, c.height);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5 * std::max(1.0, std::fabs(expected[i]))) << i;
    // Independent of the formula above: the frustum's top at the near plane.
    EXPECT_NEAR(0.3 / actual[5], c.bottomTop, 1e-6);
    EXPECT_NEAR(0.3 / actual[0], 0.1, 1e-6);  // horizontal extent fixed
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  }
}

#ifdef ORVANE_WITH_QT
// X has no empty windows: Qt gives the window the asked-for empty size at
// once and the server's 1 pixel later, so the projection is applied in between.
// Only Qt has such a moment.
TEST_F(Projection, AnEmptyClientAreaLeavesTheIdentity) {
  if (!OnQt()) GTEST_SKIP() << "X windows are never empty";
  struct Case {
    int width, height;
  };
  for (const Case& c : {Case{400, 0}, Case{0, 400}}) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    ASSERT_TRUE(ResizeClient(600, 300));
    QtWindowOf(*form)->resize(c.width, c.height);
    ASSERT_EQ(form->ClientWidth(), c.width);
    ASSERT_EQ(form->ClientHeight(), c.height);
    form->ApplyProjection();
    while (glGetError() != GL_NO_ERROR) {
    }
    EXPECT_EQ(Viewport(), (std::array<int, 4>{0, 0, c.width, c.height}));
    const auto projection = GetMatrix(GL_PROJECTION_MATRIX);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(projection[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
    form->RenderFrame();
    EXPECT_TRUE(AllFinite(GetMatrix(GL_PROJECTION_MATRIX)));
    EXPECT_TRUE(AllFinite(GetMatrix(GL_MODELVIEW_MATRIX)));
    // The lighting set-up still ran.
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    Pump(100);
  }
}
#endif  // ORVANE_WITH_QT

std::array<float, 4> GetFloats4(GLenum name) {
  std::array<float, 4> v{};
  glGetFloatv(name, v.data());
  return v;
}

TEST_F(Projection, AmbientLightFollowsTheIntensity) {
  for (float value : {0.0f, 1.0f, 0.3f}) {
    form->SetNatezenieSwiatlaOtoczenia(value);
    const auto ambient = GetFloats4(GL_LIGHT_MODEL_AMBIENT);
    EXPECT_FLOAT_EQ(ambient[0], value);
    EXPECT_FLOAT_EQ(ambient[1], value);
    EXPECT_FLOAT_EQ(ambient[2], value);
  }
}

TEST_F(Projection, EveryProjectionRestoresTheLightingSetUpButNotFogsSwitch) {
  for (bool fog : {true, false}) {
    SCOPED_TRACE(fog ? "fog on" : "fog off");
    // Undo everything the set-up is responsible for.
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT, GL_EMISSION);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    for (GLenum light : {GL_LIGHT1, GL_LIGHT2, GL_LIGHT3, GL_LIGHT4}) glDisable(light);
    glEnable(GL_LIGHT0);  // not the demo's: left as it is
    const GLfloat black[4] = {0, 0, 0, 0};
    glFogfv(GL_FOG_COLOR, black);
    glFogf(GL_FOG_START, 5);
    glFogf(GL_FOG_END, 1);
    glFogi(GL_FOG_MODE, GL_EXP);
    fog ? glEnable(GL_FOG) : glDisable(GL_FOG);

    form->ApplyProjection();

    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
    GLint face = 0, parameter = 0, source = 0, destination = 0, mode = 0;
    glGetIntegerv(GL_COLOR_MATERIAL_FACE, &face);
    glGetIntegerv(GL_COLOR_MATERIAL_PARAMETER, &parameter);
    EXPECT_EQ(face, GL_FRONT_AND_BACK);
    EXPECT_EQ(parameter, GL_AMBIENT_AND_DIFFUSE);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
    for (GLenum light : {GL_LIGHT1, GL_LIGHT2, GL_LIGHT3, GL_LIGHT4})
      EXPECT_TRUE(glIsEnabled(light)) << light - GL_LIGHT0;
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_EQ(GetFloats4(GL_FOG_COLOR), (std::array<float, 4>{1, 1, 1, 1}));
    float start = -1, end = -1;
    glGetFloatv(GL_FOG_START, &start);
    glGetFloatv(GL_FOG_END, &end);
    glGetIntegerv(GL_FOG_MODE, &mode);
    EXPECT_EQ(start, 0.0f);
    EXPECT_EQ(end, 100.0f);
    EXPECT_EQ(mode, GL_LINEAR);
    EXPECT_EQ(bool(glIsEnabled(GL_FOG)), fog);
    EXPECT_EQ(form->GetMgla(), fog);
  }
  glDisable(GL_LIGHT0);
}

}  // namespace
