// TOrvane: a form that is an OpenGL view. It owns its window's rendering
// context, the perspective projection, lighting and fog, and a camera that the
// mouse drives: left drag turns, right drag pans, the wheel zooms, a flick
// leaves the scene turning. Derive from it and supply DrawScene (and, for
// lights, SetupLights).
#pragma once

#include "../platform/export.h"
#include "../platform/forms.h"
#include "../platform/timer.h"
#include "../platform/win32.h"

namespace orvane::view {

// The layer's names, for the view's own declarations; code outside this
// namespace brings them in itself.
using namespace orvane::platform;

class ORVANE_API TOrvane : public TForm {
public:
  explicit TOrvane(TComponent* AOwner);
  ~TOrvane() override;

  // Published properties. Reading any, or writing one without a setter of its
  // own, touches only the field; KolorTla, NatezenieSwiatlaOtoczenia and Mgla
  // draw a frame when written.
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

  // Draws one whole frame and shows it. Every change that is visible calls it.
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

protected:
  // The scene, in model coordinates; called once per frame with the camera and
  // model transform on the model-view matrix.
  virtual void DrawScene() = 0;
  // The about box, on F1.
  virtual void ShowAbout();
  // Light model, colour material, blending and fog parameters; calls SetupLights.
  virtual void SetupLighting();
  // The derived form's light sources. Their positions are transformed by the
  // model-view matrix of the last frame drawn.
  virtual void SetupLights() {}

  void Construct() override;
  void WndProc(TMessage& Message) override;

  // Makes this view's context current when another view's is. The view does it
  // before each of its own GL calls and before the events and hooks it raises;
  // a derived form calls it before GL calls of its own elsewhere (in a timer
  // of its own, say). With one view its context stays current throughout.
  void MakeContextCurrent();

  bool SetupPixelFormat(HDC DC);
  void ApplyProjection();
  void DrawAxes(float Length);
  void DrawRoom(float H, float D);
  void ToggleMaximized();
  void ShowCameraStatus();
  void FreeRotationStep(TObject* Sender);

  // View state: angles in degrees, distances and pans in scene units, pointer
  // positions in device pixels of the client area. The F...Drag... values
  // belong to the drag in progress and are folded in on release.
  HDC FDeviceContext = nullptr;
  HGLRC FRenderingContext = nullptr;
  TColor FKolorTla = clBlack;
  bool FObslugaMyszy = true;
  int FMouseDownX = 0;
  int FMouseDownY = 0;
  float FPhi = 0;
  float FTheta = 0;
  float FR = 10;
  float FDragPhi = 0;
  float FDragTheta = 0;
  float FX = 0;
  float FY = 0;
  float FDragX = 0;
  float FDragY = 0;
  int FLastMouseX = 0;
  int FLastMouseY = 0;
  float FMouseSpeedX = 0;
  float FMouseSpeedY = 0;
  bool FSwobodneObroty = true;
  TTimer* FTimer = nullptr;
  float FSwobodneObrotyWygaszanie = 0.3f;
  float FNatezenieSwiatlaOtoczenia = 0.3f;
  bool FMaximized = false;
  bool FNieruchomyPokoj = false;
  TColor FNieruchomyPokoj_Kolor = clBlue;
  bool FTeksturowanie = true;
  // Status texts in the caption, and the world and model axes in each frame.
  bool ShowStatus = false;
  bool ShowAxes = false;

private:
  void HandleMouse(const TMessage& Message);
  void ReportSetupFailure(const String& Message);
  struct FrameCapture;
  void CaptureFrame(FrameCapture& Capture);

  bool FContextReady = false;
  // Where RenderFrame puts the frame before it shows it, for SaveFrame.
  FrameCapture* FFrameCapture = nullptr;
};

// -1, 0 or +1 by the sign of X; 0 for both zeros.
ORVANE_API int Sign(double X);

}  // namespace orvane::view

using orvane::view::TOrvane;
