// orvane-backend-probe: the demo's window and frame on the X11 backend alone,
// through the Backend interface, as the view does it: the window created at
// the demo's bounds, the pixel format, a context made current, the lighting,
// three frames and a resize drawn while hidden, then the show. Enter toggles
// maximised, Esc and the window manager's close end it with 0, F1 opens the
// about box, a left drag turns the sphere and a flick leaves it turning on a
// 10 ms timer. The process fault tests run it in place of the demo.
//
//   --stamps            print, on standard error, milliseconds after exec at
//                       each step of the start-up, up to the first frame shown
//   --hidden-frames K   frames drawn before the show (3, as the view does)
#include <GL/gl.h>
#include <GL/glu.h>

#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/message_builder.h"
#include "platform/x11/x11_backend.h"

namespace {

using namespace orvane::platform;

double MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Milliseconds between the process's start (from /proc, on the boot clock,
// in clock ticks) and now.
double SinceExecMs() {
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  for (int n = 3; n <= 22 && fields >> field; ++n) {
  }
  const double startMs = std::stod(field) * 1e3 / double(sysconf(_SC_CLK_TCK));
  timespec boot{}, mono{};
  clock_gettime(CLOCK_BOOTTIME, &boot);
  clock_gettime(CLOCK_MONOTONIC, &mono);
  const double offset = (boot.tv_sec - mono.tv_sec) * 1e3 + (boot.tv_nsec - mono.tv_nsec) / 1e6;
  return MonotonicMs() + offset - startMs;
}

bool gStamps = false;
int gHiddenFrames = 3;
void Stamp(const char* step) {
  if (gStamps) std::fprintf(stderr, "%8.2f ms  %s\n", SinceExecMs(), step);
}

void ApplyProjection(int w, int h) {
  glViewport(0, 0, w, h);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  const float aspect = w ? float(double(h) / w) : 0.0f;
  glFrustum(-0.1, 0.1, -0.1 * aspect, 0.1 * aspect, 0.3, 100.0);
  glMatrixMode(GL_MODELVIEW);
  glEnable(GL_DEPTH_TEST);
}

void SetupLighting() {
  const GLfloat ambient[] = {0, 0, 0, 1};
  glEnable(GL_LIGHTING);
  glEnable(GL_COLOR_MATERIAL);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  static const GLfloat diffuse1[] = {0.5f, 0.5f, 0.5f, 1.0f};
  glLightfv(GL_LIGHT1, GL_DIFFUSE, diffuse1);
  glEnable(GL_LIGHT1);
  static const GLfloat position2[] = {-2.0f, 0.0f, 1.0f, 1.0f}, diffuse2[] = {1.0f, 1.0f, 0.0f, 1.0f};
  glLightfv(GL_LIGHT2, GL_POSITION, position2);
  glLightfv(GL_LIGHT2, GL_DIFFUSE, diffuse2);
  glEnable(GL_LIGHT2);
  static const GLfloat position3[] = {2.0f, 0.0f, 1.0f, 1.0f}, diffuse3[] = {0.0f, 1.0f, 0.0f, 1.0f};
  glLightfv(GL_LIGHT3, GL_POSITION, position3);
  glLightfv(GL_LIGHT3, GL_DIFFUSE, diffuse3);
  glEnable(GL_LIGHT3);
  static const GLfloat position4[] = {0.0f, -10.0f, 10.0f, 1.0f}, diffuse4[] = {0.3f, 0.3f, 0.3f, 1.0f},
                       specular4[] = {1.0f, 1.0f, 1.0f, 1.0f};
  glLightfv(GL_LIGHT4, GL_POSITION, position4);
  glLightfv(GL_LIGHT4, GL_DIFFUSE, diffuse4);
  glLightfv(GL_LIGHT4, GL_SPECULAR, specular4);
  glLightf(GL_LIGHT4, GL_SPOT_CUTOFF, 60.0f);
  glEnable(GL_LIGHT4);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  static const GLfloat fog[] = {1.0f, 1.0f, 1.0f, 1.0f};
  glFogfv(GL_FOG_COLOR, fog);
  glFogf(GL_FOG_START, 0.0f);
  glFogf(GL_FOG_END, 100.0f);
  glFogf(GL_FOG_MODE, GLfloat(GL_LINEAR));
}

class Probe final : public MessageBuilder {
public:
  explicit Probe(Backend& B) : FB(B) {}

  int Main() {
    FB.Initialize();
    Stamp("connected");
    FWindow = FB.CreateWindow(*this, Placement());
    PixelFormat format;
    if (!FB.SetPixelFormat(*FWindow, format)) return Fail("no pixel format");
    Stamp("window with the format's visual (GL driver loaded)");
    FContext = FB.CreateContext(*FWindow);
    if (!FContext || !FB.MakeCurrent(FWindow.get(), FContext.get())) return Fail("no context");
    Stamp("context created and current");
    ApplyProjection(FWindow->ClientWidth(), FWindow->ClientHeight());
    SetupLighting();
    for (int n = 0; n < gHiddenFrames; ++n) Frame();  // the view's setters, each with a frame
    Stamp("hidden frames drawn");
    FTimer = FB.CreateTimer([this] {
      FPhi += FSpeedX / 5.0f;
      FTheta += FSpeedY / 5.0f;
      Frame();
    });
    FB.WatchMainWindow(FWindow.get());
    FWindow->Show(SW_SHOWNORMAL);
    Stamp("shown");
    const int code = FB.Run();
    FB.WatchMainWindow(nullptr);
    FTimer.reset();
    FB.MakeCurrent(nullptr, nullptr);
    FContext.reset();
    FWindow.reset();
    FB.Shutdown();
    return code;
  }

  WindowPlacement Placement() const override { return {193, 169, 870, 500, "Orvane, OpenGL 1.1,   F1 - Pomoc"}; }

  void Deliver(UINT Msg, WPARAM WParam, LPARAM LParam) override {
    switch (Msg) {
      case WM_SIZE:
        ApplyProjection(LOWORD(LParam), HIWORD(LParam));
        SetupLighting();
        Frame();
        break;
      case WM_PAINT: Frame(); break;
      case WM_CLOSE: FB.Quit(0); break;
      case WM_SYSCOMMAND:
        if ((WParam & 0xFFF0) == SC_MAXIMIZE) FMaximized = true;
        if ((WParam & 0xFFF0) == SC_RESTORE) FMaximized = false;
        break;
      case WM_KEYDOWN:
        if (WParam == VK_ESCAPE) FB.Quit(0);
        if (WParam == VK_F1)
          FB.MessageBox(FWindow.get(), "Orvane\n\nOpenGL, wersja 4.5", "TOrvane", MB_ICONINFORMATION);
        if (WParam == VK_RETURN) {
          FMaximized = !FMaximized;
          FWindow->Show(FMaximized ? SW_SHOWMAXIMIZED : SW_RESTORE);
        }
        break;
      case WM_LBUTTONDOWN:
        FTimer->Stop();
        FLastX = FDownX = short(LOWORD(LParam));
        FLastY = FDownY = short(HIWORD(LParam));
        FSpeedX = FSpeedY = 0;
        break;
      case WM_MOUSEMOVE:
        if (WParam == MK_LBUTTON) {
          const int x = short(LOWORD(LParam)), y = short(HIWORD(LParam));
          FSpeedX = float(x - FLastX);
          FSpeedY = float(y - FLastY);
          FLastX = x;
          FLastY = y;
          FPhi += FSpeedX / 5.0f;
          FTheta += FSpeedY / 5.0f;
          Frame();
        }
        break;
      case WM_LBUTTONUP:
        if (FSpeedX != 0 || FSpeedY != 0) FTimer->Start(10);
        break;
      default: break;
    }
  }

private:
  int Fail(const char* what) {
    std::fprintf(stderr, "orvane-backend-probe: %s\n", what);
    return 1;
  }

  void Frame() {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    gluLookAt(0, 0, 10, 0, 0, 0, 0, 1, 0);
    glRotatef(FPhi, 0, 1, 0);
    glRotatef(FTheta, 1, 0, 0);
    glEnable(GL_TEXTURE_2D);
    glColor4ub(255, 255, 255, 255);
    GLUquadric* q = gluNewQuadric();
    gluQuadricDrawStyle(q, GLU_SILHOUETTE);
    gluSphere(q, 1.0, 30, 30);
    gluDeleteQuadric(q);
    glDisable(GL_TEXTURE_2D);
    glFlush();
    const bool shown = FWindow->Exposed();
    FB.SwapBuffers(*FWindow);
    if (shown && !FPresented) {
      FPresented = true;
      Stamp("first frame on screen");
    }
  }

  Backend& FB;
  std::unique_ptr<FormWindow> FWindow;
  std::unique_ptr<GlContext> FContext;
  std::unique_ptr<LoopTimer> FTimer;
  bool FMaximized = false, FPresented = false;
  float FPhi = 0, FTheta = 0, FSpeedX = 0, FSpeedY = 0;
  int FDownX = 0, FDownY = 0, FLastX = 0, FLastY = 0;
};

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--stamps") == 0) {
      gStamps = true;
    } else if (std::strcmp(argv[i], "--hidden-frames") == 0 && i + 1 < argc) {
      gHiddenFrames = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: %s [--stamps] [--hidden-frames K]\n", argv[0]);
      return 2;
    }
  }
  Stamp("main");
  Probe probe(X11Backend());
  return probe.Main();
}
