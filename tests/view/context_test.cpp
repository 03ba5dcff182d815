// The context a derived form asks for in ChooseContext, read back from GL
// itself: version, profile, samples, depth and stencil bits, the same on
// either backend; a request the driver cannot meet; the camera as matrices
// against the fixed-function path's; a form that set its own pixel format.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>
#include <png.h>

#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "support/modal_watch.h"
#include "support/probe.h"

namespace {

// The request the next view takes, and what its DrawScene does.
TContextRequest gRequest;
std::function<void()> gDraw;

class RequestingView : public TOrvane {
public:
  using TOrvane::TOrvane;
  using TOrvane::FDragPhi;
  using TOrvane::FDragTheta;
  using TOrvane::FDragX;
  using TOrvane::FDragY;
  using TOrvane::FPhi;
  using TOrvane::FR;
  using TOrvane::FTheta;
  using TOrvane::FX;
  using TOrvane::FY;

protected:
  void ChooseContext(TContextRequest& Request) override { Request = gRequest; }
  void DrawScene() override {
    if (gDraw) gDraw();
  }
};

struct GlReport {
  int Major = 0, Minor = 0, ProfileMask = 0, Samples = 0, Depth = 0, Stencil = 0;
};

int AttachmentSize(GLenum attachment, GLenum size) {
  GLint type = GL_NONE, value = 0;
  glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
  if (type != GL_NONE) glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, size, &value);
  return value;
}

// The current context as GL reports it; the framebuffer attachment queries
// are the ones a core profile has.
GlReport ReadGl() {
  GlReport r;
  glGetIntegerv(GL_MAJOR_VERSION, &r.Major);
  glGetIntegerv(GL_MINOR_VERSION, &r.Minor);
  glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &r.ProfileMask);
  glGetIntegerv(GL_SAMPLES, &r.Samples);
  r.Depth = AttachmentSize(GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE);
  r.Stencil = AttachmentSize(GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE);
  return r;
}

bool OnWayland() { return QGuiApplication::platformName().startsWith("wayland"); }

struct RequestCase {
  const char* Name;
  TContextRequest Request;
  // What either backend gives on this machine's llvmpipe under Xvfb, and Qt's
  // Wayland client too but for the depth bits.
  bool Core;
  int Samples, Depth, Stencil;
};

TContextRequest Request(int major, int minor, TContextProfile profile, int samples, int depth, int stencil,
                        bool debug = false) {
  TContextRequest r;
  r.MajorVersion = major;
  r.MinorVersion = minor;
  r.Profile = profile;
  r.Samples = samples;
  r.DepthBits = depth;
  r.StencilBits = stencil;
  r.Debug = debug;
  return r;
}

const RequestCase kRequests[] = {
    // Xvfb has no 16-bit depth buffer: 32 bits alone, or 24 beside 8 of stencil.
    {"the view's own", TContextRequest{}, false, 0, 32, 0},
    {"4.5 core, 4 samples, 24 depth, 8 stencil", Request(4, 5, cpCore, 4, 24, 8), true, 4, 24, 8},
    {"3.3 core", Request(3, 3, cpCore, 0, 16, 0), true, 0, 32, 0},
    {"core of any version", Request(0, 0, cpCore, 0, 16, 0), true, 0, 32, 0},
    {"3.0 compatibility, 8 stencil", Request(3, 0, cpCompatibility, 0, 16, 8), false, 0, 24, 8},
    {"compatibility, 4 samples", Request(0, 0, cpCompatibility, 4, 16, 0), false, 4, 32, 0},
    {"debug core", Request(3, 2, cpCore, 0, 16, 0, true), true, 0, 32, 0},
    // More than the display has: the nearest it has.
    {"64 samples, 32 depth, 16 stencil", Request(0, 0, cpCompatibility, 64, 32, 16), false, 4, 24, 8},
};

class ContextRequests : public testing::TestWithParam<RequestCase> {
protected:
  void TearDown() override {
    gRequest = TContextRequest{};
    gDraw = {};
  }
};

TEST_P(ContextRequests, GiveWhatGlReportsAndAtLeastWhatWasAsked) {
  const RequestCase& c = GetParam();
  gRequest = c.Request;
  ModalWatch watch;
  RequestingView* view = MakeForm<RequestingView>();
  EXPECT_TRUE(watch.Boxes.empty()) << watch.Boxes.front().Text;
  ASSERT_TRUE(view->HasRenderingContext());
  const TContextInfo info = view->ContextInfo();
  const GlReport gl = ReadGl();
  std::printf(
      "request [%s] on %s: GL_VERSION %s, GL_CONTEXT_PROFILE_MASK %d, GL_SAMPLES %d, depth %d, stencil %d; "
      "ContextInfo %d.%d %s, samples %d, depth %d, stencil %d, debug %d, swap control %d\n",
      c.Name, RunningBackend()->Name(), glGetString(GL_VERSION), gl.ProfileMask, gl.Samples, gl.Depth, gl.Stencil,
      info.MajorVersion, info.MinorVersion, info.Profile == cpCore ? "core" : "compatibility", info.Samples,
      info.DepthBits, info.StencilBits, info.Debug, info.SwapControl);

  // ContextInfo is what GL says.
  EXPECT_EQ(info.MajorVersion, gl.Major);
  EXPECT_EQ(info.MinorVersion, gl.Minor);
  EXPECT_EQ(info.Profile == cpCore, (gl.ProfileMask & GL_CONTEXT_CORE_PROFILE_BIT) != 0);
  EXPECT_EQ(info.Samples, gl.Samples);
  EXPECT_EQ(info.DepthBits, gl.Depth);
  EXPECT_EQ(info.StencilBits, gl.Stencil);
  EXPECT_EQ(info.Renderer, reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  // At least what was asked, and the same on either backend.
  EXPECT_GE(gl.Major * 10 + gl.Minor, c.Request.MajorVersion * 10 + c.Request.MinorVersion);
  EXPECT_EQ(info.Profile == cpCore, c.Core);
  EXPECT_EQ(gl.Samples, c.Samples);
  // Qt's Wayland client has the 16-bit depth buffer that Xvfb has not.
  if (OnWayland())
    EXPECT_GE(gl.Depth, std::min(c.Request.DepthBits, c.Depth));
  else
    EXPECT_EQ(gl.Depth, c.Depth);
  EXPECT_EQ(gl.Stencil, c.Stencil);
  EXPECT_EQ(info.Debug, c.Request.Debug);

  // Frames draw without a GL error: in a core profile the view leaves out its
  // fixed-function steps.
  while (glGetError() != GL_NO_ERROR) {
  }
  view->SetMgla(true);
  view->SetNatezenieSwiatlaOtoczenia(0.5f);
  view->Perform(WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 200));
  view->RenderFrame();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  EXPECT_EQ(view->GetMgla(), !c.Core) << "fog is the compatibility context's";
  delete view;
}

INSTANTIATE_TEST_SUITE_P(Table, ContextRequests, testing::ValuesIn(kRequests));

TEST(ContextRequest, NotMetTakesTheFailurePathWithOneLineNamingWhatWasAskedAndWhatTheDriverHas) {
  gRequest = Request(9, 9, cpCore, 0, 16, 0);
  ModalWatch watch;
  testing::internal::CaptureStderr();
  RequestingView* view = MakeForm<RequestingView>();
  const std::string err = testing::internal::GetCapturedStderr();
  gRequest = TContextRequest{};
  ASSERT_EQ(watch.Boxes.size(), 1u);
  EXPECT_EQ(watch.Boxes[0].Text.rfind(kContextMessage, 0), 0u) << watch.Boxes[0].Text;
  EXPECT_NE(watch.Boxes[0].Text.find("9.9 core"), std::string::npos) << watch.Boxes[0].Text;
  EXPECT_NE(watch.Boxes[0].Text.find("4.5 core"), std::string::npos) << "what the driver has: " << watch.Boxes[0].Text;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find(watch.Boxes[0].Text), std::string::npos) << err;
  std::printf("stderr: %s", err.c_str());
  EXPECT_FALSE(view->HasRenderingContext());
  EXPECT_EQ(CurrentContext(), nullptr);
  const TContextInfo info = view->ContextInfo();
  EXPECT_EQ(info.MajorVersion, 0);
  EXPECT_FALSE(view->SetSwapInterval(0));
  view->RenderFrame();  // draws nothing, fails nothing
  view->Show();
  EXPECT_TRUE(Pump(5000, [&] { return WindowOf(*view)->Exposed(); }));
  delete view;
}

// The levels of red in an RGB picture.
int Levels(const std::vector<unsigned char>& rgb) {
  std::vector<bool> seen(256, false);
  for (std::size_t i = 0; i < rgb.size(); i += 3) seen[rgb[i]] = true;
  return int(std::count(seen.begin(), seen.end(), true));
}

std::vector<unsigned char> PngPixels(const std::string& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  std::vector<unsigned char> rgb;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return rgb;
  image.format = PNG_FORMAT_RGB;
  rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) rgb.clear();
  return rgb;
}

// A slanted white edge on black: with four samples the window shows, and
// SaveFrame saves, the partly covered pixels along it in between; without,
// white and black alone.
TEST(ContextRequest, FourSamplesSmoothAnEdgeOnScreenAndInSaveFrame) {
  struct Seen {
    int Samples, Shown, Saved;
  };
  std::vector<Seen> seen;
  for (int samples : {0, 4}) {
    gRequest = Request(0, 0, cpCompatibility, samples, 16, 0);
    gDraw = [] {
      glDisable(GL_LIGHTING);
      glDisable(GL_TEXTURE_2D);
      glMatrixMode(GL_PROJECTION);
      glPushMatrix();
      glLoadIdentity();
      glMatrixMode(GL_MODELVIEW);
      glLoadIdentity();
      glColor3f(1, 1, 1);
      glBegin(GL_TRIANGLES);
      glVertex2f(-1, -1);
      glVertex2f(1, -0.6f);
      glVertex2f(-1, 1);
      glEnd();
      glMatrixMode(GL_PROJECTION);
      glPopMatrix();
      glMatrixMode(GL_MODELVIEW);
    };
    RequestingView* view = MakeForm<RequestingView>();
    EXPECT_EQ(view->ContextInfo().Samples, samples);
    view->Show();
    ASSERT_TRUE(Pump(5000, [&] { return WindowOf(*view)->Exposed(); }));
    view->RenderFrame();
    Pump(300);
    xclient::Image shown;
    ASSERT_TRUE(xclient::Grab(XWindowOf(*view), shown));
    const std::string file = testing::TempDir() + "edge-" + std::to_string(samples) + ".png";
    ASSERT_TRUE(view->SaveFrame(file.c_str()));
    seen.push_back({samples, Levels(shown.Rgb), Levels(PngPixels(file))});
    std::printf("%d samples: %d levels shown, %d saved\n", samples, seen.back().Shown, seen.back().Saved);
    delete view;
  }
  gDraw = {};
  gRequest = TContextRequest{};
  EXPECT_EQ(seen[0].Shown, 2);
  EXPECT_EQ(seen[0].Saved, 2);
  EXPECT_GE(seen[1].Shown, 4);
  EXPECT_EQ(seen[1].Saved, seen[1].Shown) << "SaveFrame saves what the window shows";
}

// The camera as matrices equals what the fixed-function path puts on the
// stacks for the same drags, pans and zoom.
TEST(ContextRequest, CameraMatricesEqualTheFixedFunctionPathsForEachCamera) {
  struct Camera {
    float R, Phi, Theta, X, Y, DragPhi, DragTheta, DragX, DragY;
    int Width, Height;
  };
  const Camera cameras[] = {
      {10, 0, 0, 0, 0, 0, 0, 0, 0, 400, 300},
      {10, 30, -20, 0, 0, 0, 0, 0, 0, 400, 300},
      {4.5f, 350, 95, 1.5f, -2, 12, -33, 0.3f, -0.7f, 870, 475},
      {123, -720, 1080, -8, 8, -45, 7, 0, 0, 200, 600},
      {0.01f, 1e-3f, 179.9f, 0, 0, 0, 0, 0, 0, 1, 1},
  };
  std::array<float, 16> modelView{}, projection{};
  gDraw = [&] { modelView = GetMatrix(GL_MODELVIEW_MATRIX); };
  RequestingView* view = MakeForm<RequestingView>();
  for (const Camera& c : cameras) {
    SCOPED_TRACE(testing::Message() << "R " << c.R << " phi " << c.Phi << " theta " << c.Theta << " pan " << c.X << ","
                                    << c.Y << " size " << c.Width << "x" << c.Height);
    view->FR = c.R;
    view->FPhi = c.Phi;
    view->FTheta = c.Theta;
    view->FX = c.X;
    view->FY = c.Y;
    view->FDragPhi = c.DragPhi;
    view->FDragTheta = c.DragTheta;
    view->FDragX = c.DragX;
    view->FDragY = c.DragY;
    ResizeClient(*view, c.Width, c.Height);
    Pump(2000, [&] { return view->ClientWidth() == c.Width && view->ClientHeight() == c.Height; });
    view->RenderFrame();
    projection = GetMatrix(GL_PROJECTION_MATRIX);
    const std::array<float, 16> ownProjection = view->ProjectionMatrix(), ownView = view->ViewMatrix();
    for (int i = 0; i < 16; ++i) {
      EXPECT_NEAR(ownProjection[i], projection[i], 1e-5f * std::max(1.0f, std::fabs(projection[i]))) << i;
      EXPECT_NEAR(ownView[i], modelView[i], 1e-5f * std::max(1.0f, std::fabs(modelView[i]))) << i;
    }
  }
  gDraw = {};
  delete view;
}

// A form that set its window's pixel format itself, before the view's set-up,
// keeps it, and no box says the format could not be set.
class OwnFormatView : public RequestingView {
public:
  explicit OwnFormatView(TComponent* AOwner) : RequestingView(AOwner) {
    PIXELFORMATDESCRIPTOR request{};
    request.nSize = sizeof request;
    request.nVersion = 1;
    request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    request.iPixelType = PFD_TYPE_RGBA;
    request.cColorBits = 32;
    request.cDepthBits = 24;
    request.cStencilBits = 8;
    request.iLayerType = PFD_MAIN_PLANE;
    const HDC dc = GetDC(GetHandle());
    OwnFormatSet = SetPixelFormat(dc, ChoosePixelFormat(dc, &request), &request) == TRUE;
  }
  bool OwnFormatSet = false;
};

TEST(ContextRequest, AFormsOwnPixelFormatStaysAndBringsNoBox) {
  ModalWatch watch;
  OwnFormatView* view = MakeForm<OwnFormatView>();
  EXPECT_TRUE(view->OwnFormatSet);
  EXPECT_TRUE(watch.Boxes.empty()) << watch.Boxes.front().Text;
  EXPECT_TRUE(view->HasRenderingContext());
  EXPECT_EQ(view->ContextInfo().StencilBits, 8);
  GLint stencil = 0;
  glGetIntegerv(GL_STENCIL_BITS, &stencil);
  EXPECT_EQ(stencil, 8);
  delete view;
}

// Each call read back: where the driver offers control (not under Xvfb) the
// interval is the one set; without it the call fails and changes nothing.
TEST(ContextRequest, SwapIntervalReadsBackAfterEachCall) {
  RequestingView* view = MakeForm<RequestingView>();
  const TContextInfo before = view->ContextInfo();
  for (int interval : {0, 1, -1, 0, 2, -3}) {
    const bool set = view->SetSwapInterval(interval);
    const TContextInfo info = view->ContextInfo();
    std::printf("SetSwapInterval(%d) on %s: %s, SwapControl %d, SwapInterval %d\n", interval, RunningBackend()->Name(),
                set ? "true" : "false", info.SwapControl, info.SwapInterval);
    EXPECT_EQ(info.SwapControl, before.SwapControl);
    if (set) EXPECT_EQ(info.SwapInterval, interval);
    if (!info.SwapControl) EXPECT_FALSE(set);
    if (interval < -1) EXPECT_FALSE(set);
  }
  delete view;
}

// A debug context sends the driver's messages to stderr, one line each.
TEST(ContextRequest, DebugContextPrintsTheDriversMessagesOneLineEach) {
  gRequest = Request(3, 3, cpCore, 0, 16, 0, true);
  RequestingView* view = MakeForm<RequestingView>();
  gRequest = TContextRequest{};
  ASSERT_TRUE(view->ContextInfo().Debug);
  testing::internal::CaptureStderr();
  glEnable(GLenum(0x7fff));  // an error the driver reports
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(": GL: "), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  while (glGetError() != GL_NO_ERROR) {
  }
  delete view;
}

// In a core profile the mouse drives the camera as in any view, through the
// matrices.
TEST(ContextRequest, CoreProfileMouseTurnsAndPansTheMatrices) {
  gRequest = Request(3, 3, cpCore, 0, 16, 0);
  RequestingView* view = MakeForm<RequestingView>();
  gRequest = TContextRequest{};
  ASSERT_EQ(view->ContextInfo().Profile, cpCore);
  const std::array<float, 16> still = view->ViewMatrix();
  view->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
  view->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(150, 100));
  view->Perform(WM_LBUTTONUP, 0, MAKELPARAM(150, 100));
  EXPECT_FLOAT_EQ(view->FPhi, 10);
  EXPECT_NE(view->ViewMatrix(), still);
  view->Perform(WM_MOUSEWHEEL, WPARAM(120) << 16, 0);
  EXPECT_FLOAT_EQ(view->FR, 11);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  delete view;
}

}  // namespace
