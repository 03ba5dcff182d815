// EGL on Mesa's surfaceless platform: no display server, no device node
// needed (llvmpipe draws in memory). A window's frame is a pbuffer of its
// client size, made anew when that size changes.
#pragma once

#include <EGL/egl.h>

#include "../backend.h"

namespace orvane::platform::headless {

class Egl {
public:
  // False, with Why set, where the platform or an OpenGL config is missing.
  bool Open(std::string& Why);
  void Close();
  bool IsOpen() const { return FDisplay != EGL_NO_DISPLAY; }
  EGLDisplay Display() const { return FDisplay; }

  // The config closest to Format that draws OpenGL into pbuffers; null when
  // none meets it.
  EGLConfig ConfigFor(const PixelFormat& Format) const;
  // At least 1x1: EGL has no empty surface.
  EGLSurface Pbuffer(EGLConfig Config, int Width, int Height) const;
  EGLContext Context(EGLConfig Config, const ContextAttributes& Attributes) const;

private:
  EGLDisplay FDisplay = EGL_NO_DISPLAY;
};

}  // namespace orvane::platform::headless
