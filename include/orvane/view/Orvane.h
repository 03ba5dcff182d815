// TOrvane: a form that is an OpenGL view. It owns its window's rendering
// context, the perspective projection, lighting and fog, and a camera that the
// mouse drives: left drag turns, right drag pans, the wheel zooms, a flick
// leaves the scene turning. Derive from it and supply DrawScene (and, for
// lights, SetupLights).
#pragma once

#include <array>

#include "../platform/export.h"
#include "../platform/forms.h"
#include "../platform/timer.h"
#include "../platform/win32.h"

namespace orvane::view {

// The layer's names, for the view's own declarations; code outside this
// namespace brings them in itself.
using namespace orvane::platform;

enum TContextProfile { cpCompatibility, cpCore };

// What a view asks of its rendering context, in ChooseContext. The defaults
// are the view's own: a compatibility context of any version, 16 depth bits.
// Version and profile are requirements; the bits and samples are at least
// those asked where the display has them, else the nearest it has.
struct TContextRequest {
  int MajorVersion = 0;  // 0.0: whatever the driver gives
  int MinorVersion = 0;
  TContextProfile Profile = cpCompatibility;
  int Samples = 0;  // multisampling, samples per pixel; 0 none
  int DepthBits = 16;
  int StencilBits = 0;
  bool Debug = false;  // a debug context, its messages on stderr, one line each
};

// The context the view got, as the context reports it.
struct TContextInfo {
  int MajorVersion = 0;
  int MinorVersion = 0;
  TContextProfile Profile = cpCompatibility;
  int Samples = 0;
  int DepthBits = 0;
  int StencilBits = 0;
  bool Debug = false;
  String Renderer;  // GL_RENDERER
  // Whether the driver lets SetSwapInterval change the interval; without it
  // SwapInterval is 0.
  bool SwapControl = false;
  int SwapInterval = 0;  // 0 off, 1 on, -1 adaptive
};

class ORVANE_API TOrvane : public TForm {
public:
  explicit TOrvane(TComponent* AOwner);
  ~TOrvane() override;

  // Published properties. Reading one reads its field, but Mgla, which is the
  // context's GL_FOG switch. Writing one without a setter of its own sets the
  // field alone, and the change shows in the next frame; KolorTla,
  // NatezenieSwiatlaOtoczenia and Mgla draw a frame when written.
  bool GetObslugaMyszy() const { return FObslugaMyszy; }  // mouse drives the camera
  void SetObslugaMyszy(bool Value) { FObslugaMyszy = Value; }
  TColor GetKolorTla() const { return FKolorTla; }  // background colour
  void SetKolorTla(TColor Value);
  float GetNatezenieSwiatlaOtoczenia() const { return FNatezenieSwiatlaOtoczenia; }  // ambient light, 0..1
  void SetNatezenieSwiatlaOtoczenia(float Value);
  bool GetNieruchomyPokoj() const { return FNieruchomyPokoj; }  // the room fixed to the camera
  void SetNieruchomyPokoj(bool Value) { FNieruchomyPokoj = Value; }
  TColor GetNieruchomyPokoj_Kolor() const { return FNieruchomyPokoj_Kolor; }
  void SetNieruchomyPokoj_Kolor(TColor Value) { FNieruchomyPokoj_Kolor = Value; }
  bool GetMgla();  // fog: the GL_FOG switch of the context
  void SetMgla(bool Value);
  bool GetTeksturowanie() const { return FTeksturowanie; }  // GL_TEXTURE_2D while the scene is drawn
  void SetTeksturowanie(bool Value) { FTeksturowanie = Value; }
  bool GetSwobodneObroty() const { return FSwobodneObroty; }  // a flick starts free rotation
  void SetSwobodneObroty(bool Value) { FSwobodneObroty = Value; }
  float GetSwobodneObrotyWygaszanie() const { return FSwobodneObrotyWygaszanie; }  // its damping
  void SetSwobodneObrotyWygaszanie(float Value) { FSwobodneObrotyWygaszanie = Value; }

  // Draws one whole frame and shows it. Called on a resize or a paint, on each
  // drag step, wheel step and free-rotation tick, and by the setters of
  // KolorTla, NatezenieSwiatlaOtoczenia and Mgla; not by the other setters.
  // A free-rotation tick draws none while the window, once on screen, is
  // minimised or unmapped: it turns the camera alone.
  virtual void RenderFrame();

  // Draws one frame and writes the client area, the pixels the window shows,
  // to FileName as a PNG image. False when the view has no rendering context
  // or the file cannot be written (a directory that cannot be written to, a
  // name that is a directory): then nothing is written, and an existing file
  // of that name stays as it was.
  bool SaveFrame(const String& FileName);

  // Whether the set-up gave the view its rendering context: created and made
  // current. Without it frames draw nothing.
  bool HasRenderingContext() const { return FContextReady; }

  // The context the set-up gave (all zero without one) and the swap interval
  // in force.
  TContextInfo ContextInfo() const { return FContextInfo; }
  // 0 off, 1 each frame waits for the vertical blank, -1 adaptive (a late
  // frame does not wait). False, changing nothing, without a context or
  // where the driver offers no such control.
  bool SetSwapInterval(int Interval);

  // The camera as matrices, column-major, for a renderer of its own (a core
  // profile has no fixed-function matrices): the projection the view applies
  // for the client area, and the model-view matrix that DrawScene gets.
  std::array<float, 16> ProjectionMatrix() const;
  std::array<float, 16> ViewMatrix() const;

protected:
  // ---- What a derived form may use: the hooks, the view's steps, and, among
  // the state below, the camera (FR, FPhi, FTheta, FX, FY) and the ShowStatus
  // and ShowAxes switches.

  // The scene, in model coordinates; called once per frame with the camera and
  // model transform on the model-view matrix.
  virtual void DrawScene() = 0;
  // The about box, on F1.
  virtual void ShowAbout();
  // Light model, colour material, blending and fog parameters; calls SetupLights.
  virtual void SetupLighting();
  // The derived form's light sources. Their positions are transformed by the
  // model-view matrix of that moment: the identity on the first run, in the
  // view's set-up, and afterwards what the last frame drawn left.
  virtual void SetupLights() {}
  // What the view's rendering context must have; runs in the set-up, before
  // the pixel format is chosen. A form that set its window's pixel format
  // itself keeps that format's bits and samples. (Declared after the older
  // hooks, whose places in the virtual table stay as they were.)
  virtual void ChooseContext(TContextRequest& Request) { (void)Request; }

  void Construct() override;
  void WndProc(TMessage& Message) override;

  // Makes this view's context current when another view's is. The view does it
  // before each of its own GL calls and before the events and hooks it raises;
  // a derived form calls it before GL calls of its own elsewhere (in a timer
  // of its own, say). With one view its context stays current throughout.
  // A free-rotation tick leaves its frame undrawn while the window is off
  // screen; the first of these calls after it draws that frame, so that the
  // GL state (the model-view matrix) is what the last tick would have left.
  void MakeContextCurrent();

  bool SetupPixelFormat(HDC DC);
  void ApplyProjection();
  void DrawAxes(float Length);
  void DrawRoom(float H, float D);
  void ToggleMaximized();
  void ShowCameraStatus();
  void FreeRotationStep(TObject* Sender);

  // ---- The view's state, in the order of the object's layout, which programs
  // derived from the view are built against. Angles in degrees, distances and
  // pans in scene units, pointer positions in device pixels of the client
  // area. The members not marked for a derived form are the camera's
  // internals (the press point, the drag in progress, folded in on release,
  // the pointer's last step and the free rotation's timer), the window state,
  // the handles and the fields behind the properties.
  HDC FDeviceContext = nullptr;
  HGLRC FRenderingContext = nullptr;
  TColor FKolorTla = clBlack;
  bool FObslugaMyszy = true;
  int FMouseDownX = 0;
  int FMouseDownY = 0;
  float FPhi = 0;    // derived form: the committed turn about y
  float FTheta = 0;  // derived form: the committed turn about x
  float FR = 10;     // derived form: the eye's distance from the origin
  float FDragPhi = 0;
  float FDragTheta = 0;
  float FX = 0;  // derived form: the committed pan
  float FY = 0;  // derived form: the committed pan
  float FDragX = 0;
  float FDragY = 0;
  int FLastMouseX = 0;
  int FLastMouseY = 0;
  float FMouseSpeedX = 0;  // the last step, and the free rotation's speed
  float FMouseSpeedY = 0;
  bool FSwobodneObroty = true;
  TTimer* FTimer = nullptr;
  float FSwobodneObrotyWygaszanie = 0.3f;
  float FNatezenieSwiatlaOtoczenia = 0.3f;
  bool FMaximized = false;
  bool FNieruchomyPokoj = false;
  TColor FNieruchomyPokoj_Kolor = clBlue;
  bool FTeksturowanie = true;
  // Derived form: status texts in the caption, and the world and model axes
  // in each frame.
  bool ShowStatus = false;
  bool ShowAxes = false;

private:
  void HandleMouse(const TMessage& Message);
  void ReportSetupFailure(const String& Message);
  void BindContext();
  bool LeftTheScreen();
  bool OnScreen();
  struct FrameCapture;
  void CaptureFrame(FrameCapture& Capture);

  bool CreateContextOfRequest();
  void ReadContextInfo();

  bool FContextReady = false;
  // Where RenderFrame puts the frame before it shows it, for SaveFrame.
  FrameCapture* FFrameCapture = nullptr;
  // Whether the window has been on screen at all, and whether a tick has
  // skipped its frame since the last frame drawn.
  bool FBeenOnScreen = false;
  bool FFrameOwed = false;
  // What the derived form asked for and what the context gave; in a core
  // profile the view has no fixed-function steps.
  TContextRequest FContextRequest;
  TContextInfo FContextInfo;
  bool FCoreProfile = false;
  // The state of later 1.x releases, which must not change the object's size
  // or the offsets above: a derived form is built against them. Null until a
  // release gives it members.
  struct Extension;
  Extension* FExtension = nullptr;
};

// -1, 0 or +1 by the sign of X; 0 for both zeros.
ORVANE_API int Sign(double X);

}  // namespace orvane::view

using orvane::view::TOrvane;
using orvane::view::TContextRequest;
using orvane::view::TContextInfo;
using orvane::view::TContextProfile;
using orvane::view::cpCompatibility;
using orvane::view::cpCore;
