// Device contexts, pixel formats and rendering contexts as the view asks for
// them: handles checked, requests read, the set-up fault seam applied, the
// rest left to the backend.
#include "gl_context.h"

#include <GL/gl.h>

#include "fault_injection.h"
#include "form_link.h"
#include "startup_stamps.h"
#include "xlib_geometry_guard.h"

namespace orvane::platform {

namespace {

int ChannelBits(BYTE explicitBits, BYTE colourBits) {
  if (explicitBits) return explicitBits;
  return colourBits >= 24 ? 8 : colourBits >= 15 ? 5 : colourBits / 3;
}

// 32 colour bits without alpha bits mean 8 bits of red, green and blue and no
// alpha: an alpha channel would give the window a translucent ARGB visual.
PixelFormat FormatFor(const PIXELFORMATDESCRIPTOR& request) {
  PixelFormat format;
  format.DoubleBuffer = request.dwFlags & PFD_DOUBLEBUFFER;
  format.Stereo = request.dwFlags & PFD_STEREO;
  format.RedBits = ChannelBits(request.cRedBits, request.cColorBits);
  format.GreenBits = ChannelBits(request.cGreenBits, request.cColorBits);
  format.BlueBits = ChannelBits(request.cBlueBits, request.cColorBits);
  format.AlphaBits = request.cAlphaBits;
  format.DepthBits = request.cDepthBits;
  format.StencilBits = request.cStencilBits;
  return format;
}

bool Acceptable(const PIXELFORMATDESCRIPTOR& request) {
  const DWORD needed = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
  return request.nSize == sizeof request && (request.dwFlags & needed) == needed &&
         request.iPixelType == PFD_TYPE_RGBA && request.iLayerType == PFD_MAIN_PLANE;
}

GlContext* ContextOf(HGLRC Handle) { return static_cast<GlContext*>(Handle); }

}  // namespace

HDC GetDC(HWND Window) {
  FormLink* link = FormLink::Of(Window);
  return link ? &link->DeviceContext() : nullptr;
}

int ReleaseDC(HWND Window, HDC Dc) {
  // The device context lives as long as its window; releasing it is a check.
  FormLink* link = FormLink::Of(Window);
  return link && Dc == &link->DeviceContext() ? 1 : 0;
}

int ChoosePixelFormat(HDC Dc, const PIXELFORMATDESCRIPTOR* Request) {
  if (!Dc || !Request || SetupFaultIs(SetupFault::ChoosePixelFormat)) return 0;
  return Acceptable(*Request) && TheBackend().OffersOpenGL() ? 1 : 0;
}

BOOL SetPixelFormat(HDC Dc, int Format, const PIXELFORMATDESCRIPTOR* Request) {
  return SetPixelFormatSampled(Dc, Format, Request, 0);
}

bool HasPixelFormat(HDC Dc) { return Dc && Dc->FormatSet; }

BOOL SetPixelFormatSampled(HDC Dc, int Format, const PIXELFORMATDESCRIPTOR* Request, int Samples) {
  if (!Dc || !Request || Format != 1 || SetupFaultIs(SetupFault::SetPixelFormat)) return FALSE;
  PixelFormat format = FormatFor(*Request);
  format.Samples = Samples > 0 ? Samples : 0;
  if (Dc->FormatSet) return Dc->Format == format ? TRUE : FALSE;  // set once per window
  if (!TheBackend().SetPixelFormat(*Dc->Window, format)) return FALSE;
  Dc->Format = format;
  Dc->FormatSet = true;
  return TRUE;
}

HGLRC wglCreateContext(HDC Dc) { return CreateContextOfKind(Dc, ContextAttributes{}); }

HGLRC CreateContextOfKind(HDC Dc, const ContextAttributes& Attributes) {
  if (!Dc || !Dc->FormatSet || SetupFaultIs(SetupFault::CreateContext)) return nullptr;
  return TheBackend().CreateContext(*Dc->Window, Attributes).release();
}

int SwapIntervalOf(HDC Dc) { return Dc ? TheBackend().SwapInterval(*Dc->Window) : kNoSwapControl; }

bool SetSwapIntervalOf(HDC Dc, int Interval) { return Dc && TheBackend().SetSwapInterval(*Dc->Window, Interval); }

BOOL wglMakeCurrent(HDC Dc, HGLRC Context) {
  if (!Dc && !Context) return TheBackend().MakeCurrent(nullptr, nullptr) ? TRUE : FALSE;
  if (!Dc || !Context || SetupFaultIs(SetupFault::MakeCurrent)) return FALSE;
  if (!TheBackend().MakeCurrent(Dc->Window, ContextOf(Context))) return FALSE;
  // Another client may make the window larger than the driver can draw.
  GLint largest[2] = {0, 0};
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, largest);
  LimitDrawableSizeTo(largest[0], largest[1]);
  StampStartup(StartupPhase::Context);
  return TRUE;
}

BOOL wglDeleteContext(HGLRC Context) {
  if (!Context) return FALSE;
  delete ContextOf(Context);
  return TRUE;
}

// A context that the layer did not create (the toolkit's own, or a
// program's) is not one of its handles: it reads as none.
HGLRC wglGetCurrentContext() { return TheBackend().CurrentContext(); }

BOOL SwapBuffers(HDC Dc) {
  if (!Dc) return FALSE;
  // The first frame that can be seen: frames swapped before the window is on
  // screen are not.
  if (StampingStartup() && Dc->Window->Exposed()) StampStartup(StartupPhase::Drawn);
  return TheBackend().SwapBuffers(*Dc->Window) ? TRUE : FALSE;
}

}  // namespace orvane::platform
