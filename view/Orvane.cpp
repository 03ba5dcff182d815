#include <orvane/view/Orvane.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include <orvane/platform/dialogs.h>

#include "../platform/gl_context.h"
#include "../platform/png_file.h"
#include "camera_matrices.h"
#include "frame_read.h"
#include "orvane/version.h"

namespace orvane::view {

namespace {

String TextOf(const GLubyte* s) { return s ? reinterpret_cast<const char*>(s) : ""; }

// The free rotation's tick (FreeRotationStep).
constexpr unsigned kFreeRotationIntervalMs = 10;

// The room fixed to the camera: walls 3 from the axis, 24.9 deep.
struct RoomShape {
  float HalfSize, Depth;
};
constexpr RoomShape kRoom{3.0f, 24.9f};

struct GlColour {
  GLfloat r, g, b;
};

// The low three bytes; a system colour's top byte is ignored, not looked up.
GlColour GlColourOf(TColor c) {
  return {GLfloat(c & 0xFF) / 255.0f, GLfloat((c >> 8) & 0xFF) / 255.0f, GLfloat((c >> 16) & 0xFF) / 255.0f};
}

// One turn off or on, once: a sum of 720 or more stays at 360 or more.
float FoldOnce(float angle) {
  if (angle >= 360) angle -= 360;
  if (angle < 0) angle += 360;
  return angle;
}

// A coast adds the same step to a single-precision angle at every tick, and
// the float's spacing grows with the angle: 2^-13 degree below 2048, doubling
// with each power of two above. Past 2048 it starts to eat the finest step, a
// tenth of a degree (1 px at 10 ms): the turn runs 6 % slow at 2^17, 25 % fast
// at 2^19 and stops for good at 2^21. Below 2048 a tick's rounding stays
// within 0.06 % of that step, and every angle that the release's fold and the
// camera status's two folds bring into 0..360 (-720 to 1080) lies there: up
// to it the angle grows unfolded, past it whole turns go, exactly, which
// changes nothing that is drawn.
constexpr float kWholeTurnsKeptBelow = 2048;

float DropWholeTurnsPastLimit(float angle) {
  if (!std::isfinite(angle) || std::fabs(angle) < kWholeTurnsKeptBelow) return angle;
  double turn = std::fmod(double(angle), 360.0);  // exact, and so is the float of it
  if (turn < 0) turn += 360;
  return float(turn);
}

// Set when a view let go of the context that was current (it was destroyed,
// or it drew without a context of its own): the next view that draws takes its
// own. A thread that the program itself left without a context stays so.
bool gContextLetGo = false;

}  // namespace

struct TOrvane::FrameCapture {
  int Width = 0;
  int Height = 0;
  std::vector<BYTE> Rgb;  // rows top first
};

int Sign(double X) { return X > 0 ? 1 : X < 0 ? -1 : 0; }

TOrvane::TOrvane(TComponent* AOwner) : TForm(AOwner) {}

// Runs once the object is of its final class, so that SetupLights and
// DrawScene reach the derived form already here.
void TOrvane::Construct() {
  TForm::Construct();
  FTimer = new TTimer(this);
  FTimer->SetEnabled(false);
  FTimer->SetInterval(kFreeRotationIntervalMs);
  FTimer->SetOnTimer([this](TObject* Sender) { FreeRotationStep(Sender); });

  FDeviceContext = GetDC(GetHandle());
  ChooseContext(FContextRequest);
  if (!SetupPixelFormat(FDeviceContext)) ReportSetupFailure("Nie udało się ustalić formatu pikseli");
  const TContextRequest plain;
  const bool ofAKind =
      FContextRequest.MajorVersion > 0 || FContextRequest.Profile != plain.Profile || FContextRequest.Debug;
  if (ofAKind) {
    // One failure, one line: a context that the driver cannot give is not
    // made current either.
    if (CreateContextOfRequest()) {
      FContextReady = true;
      gContextLetGo = false;
    } else {
      gContextLetGo = true;  // the probes of what the driver has left none current
    }
  } else {
    FRenderingContext = wglCreateContext(FDeviceContext);
    if (!FRenderingContext) ReportSetupFailure("Nie udało się pobrać uchwytu kontekstu grafiki");
    if (wglMakeCurrent(FDeviceContext, FRenderingContext)) {
      FContextReady = true;
      gContextLetGo = false;
    } else {
      ReportSetupFailure("Inicjacja grafiki OpenGL nie powiodła się");
    }
  }
  ReadContextInfo();
  ApplyProjection();
  SetCaption("Orvane, OpenGL " + TextOf(glGetString(GL_VERSION)));
}

TOrvane::~TOrvane() {
  // Another view's context stays current.
  if (FRenderingContext && wglGetCurrentContext() == FRenderingContext) {
    wglMakeCurrent(nullptr, nullptr);
    gContextLetGo = true;
  }
  wglDeleteContext(FRenderingContext);
  ReleaseDC(HandleAllocated() ? GetHandle() : nullptr, FDeviceContext);
  // The main form's end ends the loop; any other form's ends that form alone.
  if (Application && Application->MainForm() == this) PostQuitMessage(0);
}

// Each failure shows a modal message and writes the same line to standard
// error, where it stays when the message has gone.
void TOrvane::ReportSetupFailure(const String& Message) {
  const String program = Application ? Application->Title() : String();
  std::fprintf(stderr, "%s: %s\n", program.c_str(), Message.c_str());
  std::fflush(stderr);
  ShowMessage(Message);
}

void TOrvane::MakeContextCurrent() {
  BindContext();
  // A tick that found the window off screen left its frame undrawn; the GL
  // state a frame leaves (the model-view matrix, by which the lights are
  // placed) is brought up to date before anything else uses or reads it.
  if (std::exchange(FFrameOwed, false)) RenderFrame();
}

void TOrvane::BindContext() {
  const HGLRC current = wglGetCurrentContext();
  if (!FContextReady) {
    // Without a context of its own the view draws nowhere, and not into
    // another view's context.
    if (current) {
      wglMakeCurrent(nullptr, nullptr);
      gContextLetGo = true;
    }
    return;
  }
  if (current == FRenderingContext || (!current && !gContextLetGo)) return;
  if (wglMakeCurrent(FDeviceContext, FRenderingContext)) gContextLetGo = false;
}

bool TOrvane::SetupPixelFormat(HDC DC) {
  // A form that set its window's format before the set-up keeps it: a
  // window's format is set once.
  if (HasPixelFormat(DC)) return true;
  const auto bits = [](int asked) { return BYTE(std::clamp(asked, 0, 255)); };
  PIXELFORMATDESCRIPTOR request{};
  request.nSize = sizeof request;
  request.nVersion = 1;
  request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  request.iPixelType = PFD_TYPE_RGBA;
  request.cColorBits = 32;
  request.cDepthBits = bits(FContextRequest.DepthBits);
  request.cStencilBits = bits(FContextRequest.StencilBits);
  request.iLayerType = PFD_MAIN_PLANE;
  const int format = ChoosePixelFormat(DC, &request);
  if (format == 0) return false;
  return SetPixelFormatSampled(DC, format, &request, FContextRequest.Samples) == TRUE;
}

// ---- properties

void TOrvane::SetKolorTla(TColor Value) {
  FKolorTla = Value;
  RenderFrame();
}

void TOrvane::SetNatezenieSwiatlaOtoczenia(float Value) {
  if (!(Value >= 0)) Value = 0;  // NaN too
  if (Value > 1) Value = 1;
  FNatezenieSwiatlaOtoczenia = Value;
  if (ShowStatus)
    SetCaption("Natezenie oswietlenia otoczenia: " + std::to_string(int(100.0 * FNatezenieSwiatlaOtoczenia)) + "%");
  SetupLighting();
  RenderFrame();
}

bool TOrvane::GetMgla() {
  MakeContextCurrent();
  return !FCoreProfile && glIsEnabled(GL_FOG) != 0;
}

void TOrvane::SetMgla(bool Value) {
  MakeContextCurrent();
  if (!FCoreProfile) {  // no fog there
    if (Value)
      glEnable(GL_FOG);
    else
      glDisable(GL_FOG);
  }
  RenderFrame();
}

// ---- projection and lighting

void TOrvane::ApplyProjection() {
  MakeContextCurrent();
  const int width = ClientWidth();
  const int height = ClientHeight();
  glViewport(0, 0, width, height);
  glEnable(GL_DEPTH_TEST);
  if (FCoreProfile) {
    // The renderer applies ProjectionMatrix itself.
    SetupLighting();
    return;
  }
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Height over width; a zero width (a minimised window) is taken like a zero
  // height: the frustum is flat, GL refuses it and the identity stays.
  const float aspect = width != 0 ? float(double(height) / width) : 0.0f;
  glFrustum(-kFrustum.HalfWidth, kFrustum.HalfWidth, -kFrustum.HalfWidth * aspect, kFrustum.HalfWidth * aspect,
            kFrustum.Near, kFrustum.Far);
  glMatrixMode(GL_MODELVIEW);  // not reset: each frame loads its own
  SetupLighting();
}

void TOrvane::SetupLighting() {
  MakeContextCurrent();
  if (FCoreProfile) {
    SetupLights();  // the derived form's, which may set uniforms of its own
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    return;
  }
  const GLfloat ambient[4] = {FNatezenieSwiatlaOtoczenia, FNatezenieSwiatlaOtoczenia, FNatezenieSwiatlaOtoczenia, 1.0f};
  glEnable(GL_LIGHTING);
  glEnable(GL_COLOR_MATERIAL);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  SetupLights();
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  const GLfloat fogColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  glFogfv(GL_FOG_COLOR, fogColour);
  glFogf(GL_FOG_START, 0.0f);
  glFogf(GL_FOG_END, 100.0f);
  glFogf(GL_FOG_MODE, GL_LINEAR);
}

// ---- frame

void TOrvane::RenderFrame() {
  FFrameOwed = false;  // this is the frame
  MakeContextCurrent();
  const GlColour background = GlColourOf(FKolorTla);
  glClearColor(background.r, background.g, background.b, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (FCoreProfile) {
    // No matrices, room or axes: the scene draws with ViewMatrix.
    DrawScene();
    glFlush();
    if (FFrameCapture) CaptureFrame(*FFrameCapture);
    SwapBuffers(FDeviceContext);
    return;
  }
  glLoadIdentity();
  if (FNieruchomyPokoj) {
    // Before the camera: the room stays in eye coordinates.
    const GlColour room = GlColourOf(FNieruchomyPokoj_Kolor);
    glColor3f(room.r, room.g, room.b);
    DrawRoom(kRoom.HalfSize, kRoom.Depth);
  }
  gluLookAt(0, 0, FR, 0, 0, 0, 0, 1, 0);
  if (ShowAxes) {
    glColor3ub(255, 255, 255);
    DrawAxes(1.0f);
  }
  glTranslatef(FX + FDragX, FY + FDragY, 0);
  glRotatef(FPhi + FDragPhi, 0, 1, 0);
  glRotatef(FTheta + FDragTheta, 1, 0, 0);
  if (FTeksturowanie) glEnable(GL_TEXTURE_2D);
  DrawScene();
  glDisable(GL_TEXTURE_2D);
  if (ShowAxes) {
    glColor3ub(100, 100, 255);
    DrawAxes(1.0f);
  }
  glFlush();
  if (FFrameCapture) CaptureFrame(*FFrameCapture);
  SwapBuffers(FDeviceContext);
}

// The back buffer before it is shown: after the swap it is undefined, and the
// front buffer of a window is not what the X server shows.
void TOrvane::CaptureFrame(FrameCapture& Capture) {
  // Past the driver's largest drawable nothing is drawn (another client may
  // size the window so): the frame is what there is.
  GLint largest[2] = {0, 0};
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, largest);
  Capture.Width = std::min(ClientWidth(), int(largest[0]));
  Capture.Height = std::min(ClientHeight(), int(largest[1]));
  Capture.Rgb.clear();
  if (Capture.Width <= 0 || Capture.Height <= 0) return;
  GLint readBuffer = GL_BACK, alignment = 4, rowLength = 0, skipRows = 0, skipPixels = 0;
  glGetIntegerv(GL_READ_BUFFER, &readBuffer);
  glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
  glGetIntegerv(GL_PACK_ROW_LENGTH, &rowLength);
  glGetIntegerv(GL_PACK_SKIP_ROWS, &skipRows);
  glGetIntegerv(GL_PACK_SKIP_PIXELS, &skipPixels);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glPixelStorei(GL_PACK_SKIP_ROWS, 0);
  glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
  const std::size_t stride = std::size_t(Capture.Width) * 3;
  std::vector<BYTE> bottomFirst(stride * std::size_t(Capture.Height));
  ReadBackBuffer(Capture.Width, Capture.Height, FContextInfo.Samples > 0 && FContextInfo.MajorVersion >= 3,
                 bottomFirst.data());
  glReadBuffer(GLenum(readBuffer));
  glPixelStorei(GL_PACK_ALIGNMENT, alignment);
  glPixelStorei(GL_PACK_ROW_LENGTH, rowLength);
  glPixelStorei(GL_PACK_SKIP_ROWS, skipRows);
  glPixelStorei(GL_PACK_SKIP_PIXELS, skipPixels);
  Capture.Rgb.resize(bottomFirst.size());
  for (int y = 0; y < Capture.Height; ++y) {
    const std::size_t from = stride * std::size_t(Capture.Height - 1 - y);
    std::copy_n(&bottomFirst[from], stride, &Capture.Rgb[stride * std::size_t(y)]);
  }
}

bool TOrvane::SaveFrame(const String& FileName) {
  MakeContextCurrent();
  if (!FContextReady || wglGetCurrentContext() != FRenderingContext) return false;
  FrameCapture capture;
  {
    struct Clear {
      FrameCapture*& Slot;
      ~Clear() { Slot = nullptr; }
    } clear{FFrameCapture};
    FFrameCapture = &capture;
    RenderFrame();  // virtual: a derived form's frame, counted as any other
  }
  return orvane::platform::WritePngFile(FileName, capture.Width, capture.Height, capture.Rgb);
}

void TOrvane::DrawAxes(float Length) {
  glBegin(GL_LINES);
  glVertex3f(0, 0, 0);
  glVertex3f(Length, 0, 0);
  glVertex3f(0, 0, 0);
  glVertex3f(0, Length, 0);
  glVertex3f(0, 0, 0);
  glVertex3f(0, 0, Length);
  glEnd();
}

// Five walls of a box open toward the viewer, normals pointing in.
void TOrvane::DrawRoom(float H, float D) {
  glBegin(GL_QUADS);
  glNormal3f(0, 0, 1);  // back
  glVertex3f(-H, -H, -D);
  glVertex3f(-H, H, -D);
  glVertex3f(H, H, -D);
  glVertex3f(H, -H, -D);
  glNormal3f(1, 0, 0);  // left
  glVertex3f(-H, -H, -D);
  glVertex3f(-H, H, -D);
  glVertex3f(-H, H, 0);
  glVertex3f(-H, -H, 0);
  glNormal3f(-1, 0, 0);  // right
  glVertex3f(H, -H, -D);
  glVertex3f(H, H, -D);
  glVertex3f(H, H, 0);
  glVertex3f(H, -H, 0);
  glNormal3f(0, -1, 0);  // top
  glVertex3f(-H, H, -D);
  glVertex3f(H, H, -D);
  glVertex3f(H, H, 0);
  glVertex3f(-H, H, 0);
  glNormal3f(0, 1, 0);  // floor
  glVertex3f(-H, -H, -D);
  glVertex3f(H, -H, -D);
  glVertex3f(H, -H, 0);
  glVertex3f(-H, -H, 0);
  glEnd();
}

// ---- window events and commands

void TOrvane::WndProc(TMessage& Message) {
  // A frame a tick owes is drawn here, but for a paint, which draws it itself.
  if (Message.Msg == WM_PAINT) FFrameOwed = false;
  MakeContextCurrent();  // for the events and the derived form's handlers too
  TForm::WndProc(Message);
  switch (Message.Msg) {
    // WM_SIZING, a resize in progress, is Windows' own: nothing sends it on X11
    // (nor on Wayland), where a resize arrives as WM_SIZE alone.
    case WM_SIZE:
    case WM_SIZING:
      ApplyProjection();
      RenderFrame();
      break;
    case WM_PAINT:
      // Also the first frame once the window is back on screen. On screen is
      // noted here too: the window may go again before a tick sees it.
      OnScreen();
      RenderFrame();
      break;
    case WM_KEYDOWN:
      switch (Message.WParam) {
        case VK_RETURN: ToggleMaximized(); break;
        case VK_ESCAPE: Close(); break;
        case VK_F1: ShowAbout(); break;
      }
      break;
    case WM_SYSCOMMAND:
      switch (Message.WParam & 0xFFF0) {
        case SC_MAXIMIZE: FMaximized = true; break;
        case SC_RESTORE: FMaximized = false; break;
      }
      break;
  }
  if (FObslugaMyszy && Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSEWHEEL) HandleMouse(Message);
}

void TOrvane::ToggleMaximized() {
  FMaximized = !FMaximized;
  ShowWindow(GetHandle(), FMaximized ? SW_SHOWMAXIMIZED : SW_RESTORE);
  ApplyProjection();
}

void TOrvane::ShowAbout() {
  MakeContextCurrent();
  const String text = "Orvane " + std::to_string(ORVANE_VERSION_MAJOR) + "." + std::to_string(ORVANE_VERSION_MINOR) +
                      "\n\n"
                      "OpenGL, wersja " +
                      TextOf(glGetString(GL_VERSION)) + "\n" + "GLU, wersja " + TextOf(gluGetString(GLU_VERSION));
  MessageBoxA(GetHandle(), text.c_str(), "TOrvane", MB_ICONINFORMATION);
}

// ---- mouse camera

namespace {

// A left drag turns by a degree each 5 pixels, a right drag pans by a unit
// each 75 pixels.
constexpr double kPixelsPerDegree = 5.0;
constexpr double kPixelsPerUnit = 75.0;

}  // namespace

void TOrvane::HandleMouse(const TMessage& Message) {
  switch (Message.Msg) {
    case WM_MOUSEMOVE: {
      const int x = GET_X_LPARAM(Message.LParam);
      const int y = GET_Y_LPARAM(Message.LParam);
      const int dx = x - FMouseDownX;
      const int dy = y - FMouseDownY;
      if (Message.WParam == MK_LBUTTON) {
        FDragPhi = float(dx / kPixelsPerDegree);
        FDragTheta = float(dy / kPixelsPerDegree);
        FMouseSpeedX = float(x - FLastMouseX);
        FMouseSpeedY = float(y - FLastMouseY);
        FLastMouseX = x;
        FLastMouseY = y;
        if (ShowStatus) ShowCameraStatus();
        RenderFrame();
      } else if (Message.WParam == MK_RBUTTON) {
        FDragX = float(dx / kPixelsPerUnit);
        FDragY = float(-dy / kPixelsPerUnit);
        if (ShowStatus) ShowCameraStatus();
        RenderFrame();
      }
      break;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      FMouseDownX = GET_X_LPARAM(Message.LParam);
      FMouseDownY = GET_Y_LPARAM(Message.LParam);
      FLastMouseX = FMouseDownX;
      FLastMouseY = FMouseDownY;
      FMouseSpeedX = 0;
      FMouseSpeedY = 0;
      FTimer->SetEnabled(false);
      break;
    case WM_LBUTTONUP:
      FPhi = FoldOnce(FPhi + FDragPhi);
      FTheta = FoldOnce(FTheta + FDragTheta);
      FDragPhi = 0;
      FDragTheta = 0;
      if (FSwobodneObroty && (FMouseSpeedX != 0 || FMouseSpeedY != 0)) FTimer->SetEnabled(true);
      break;
    case WM_RBUTTONUP:
      FX = FX + FDragX;
      FY = FY + FDragY;
      FDragX = 0;
      FDragY = 0;
      break;
    case WM_MOUSEWHEEL: {
      const SHORT delta = GET_WHEEL_DELTA_WPARAM(Message.WParam);
      if (delta == 0) break;
      const int s = delta > 0 ? 1 : -1;  // one step whatever the number of notches
      // A wheel spun on for long would take the distance to infinity or to 0,
      // where no step leads back: the camera stays at the last usable one.
      const float next = float((s / 10.0 + 1) * FR);
      if (std::isnormal(next)) FR = next;
      if (ShowStatus) ShowCameraStatus();
      RenderFrame();
      break;
    }
  }
}

void TOrvane::ShowCameraStatus() {
  float p = FPhi + FDragPhi;
  const float t = FTheta + FDragTheta;
  p = FoldOnce(FoldOnce(p));
  const float phi = float(std::floor(double(p) + 0.5));
  const float theta = float(std::floor(double(t) + 0.5));
  SetCaption("Kamera: R=" + FloatToStr(FR) + ", Phi=" + FloatToStr(phi) + ", Theta=" + FloatToStr(theta) +
             ", X=" + FloatToStr(FX + FDragX) + ", Y=" + FloatToStr(FY + FDragY));
}

// ---- free rotation

// Whether the window has been on screen and is now minimised or unmapped (by
// the program, the window manager or another client). A window never yet on
// screen has not left it: the frames of the set-up and of a coast started
// before the first show are drawn as always.
bool TOrvane::LeftTheScreen() { return !OnScreen() && FBeenOnScreen; }

bool TOrvane::OnScreen() {
  const HWND window = GetHandle();
  const bool onScreen = IsWindowVisible(window) && !IsIconic(window);
  if (onScreen) FBeenOnScreen = true;
  return onScreen;
}

namespace {

// Each millisecond of a tick the scene turns by 0.01 degree for each pixel of
// the speed (the last drag step), and the speed loses 0.01 pixel for each unit
// of damping; below 0.01 in both axes it stops.
constexpr double kTurnPerMsAndPixel = 0.01;
constexpr double kStillSpeed = 0.01;

}  // namespace

void TOrvane::FreeRotationStep(TObject*) {
  // The configured interval, not the time that passed: the picture turns at
  // the rate the ticks really come.
  const double interval = FTimer->Interval();
  const double damping = FSwobodneObrotyWygaszanie;
  FPhi = DropWholeTurnsPastLimit(float(FPhi + interval * FMouseSpeedX * kTurnPerMsAndPixel));
  FTheta = DropWholeTurnsPastLimit(float(FTheta + interval * FMouseSpeedY * kTurnPerMsAndPixel));
  // Off screen the frame would show nothing and still cost a whole core: it
  // is owed instead, and the paint that shows the window again draws it.
  if (LeftTheScreen())
    FFrameOwed = true;
  else
    RenderFrame();
  if (!(damping > 0)) return;
  float dX = float(Sign(FMouseSpeedX) * damping * interval * kTurnPerMsAndPixel);
  float dY = float(Sign(FMouseSpeedY) * damping * interval * kTurnPerMsAndPixel);
  // Never past zero: the last decrement takes a speed to 0 exactly.
  if (std::fabs(FMouseSpeedX) < std::fabs(dX)) dX = FMouseSpeedX;
  if (std::fabs(FMouseSpeedY) < std::fabs(dY)) dY = FMouseSpeedY;
  FMouseSpeedX -= dX;
  FMouseSpeedY -= dY;
  if (std::fabs(double(FMouseSpeedX)) < kStillSpeed && std::fabs(double(FMouseSpeedY)) < kStillSpeed) {
    FMouseSpeedX = 0;
    FMouseSpeedY = 0;
    FTimer->SetEnabled(false);
  }
  if (ShowStatus)
    SetCaption("Szybkosc obrotow: Phi=" + FloatToStr(FMouseSpeedX) + ", Theta=" + FloatToStr(FMouseSpeedY));
}

}  // namespace orvane::view
