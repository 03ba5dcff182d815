// The view's rendering context of the kind the derived form asks for, what the
// context reports of itself, the swap interval, and the camera as matrices.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <orvane/view/Orvane.h>
#include "../platform/gl_context.h"
#include "camera_matrices.h"

namespace orvane::view {

namespace {

ContextAttributes AttributesOf(const TContextRequest& r) {
  ContextAttributes a;
  // A major version of zero or less becomes 0, meaning no particular version, and the minor is
  // then dropped too: a request for 0.5 ends as 0.0, and KindText prints "OpenGL" for it.
  a.MajorVersion = r.MajorVersion > 0 ? r.MajorVersion : 0;
  a.MinorVersion = a.MajorVersion > 0 && r.MinorVersion > 0 ? r.MinorVersion : 0;
  a.Core = r.Profile == cpCore;
  a.Debug = r.Debug;
  return a;
}

String KindText(int major, int minor, bool core) {
  String text = major > 0 ? std::to_string(major) + "." + std::to_string(minor) : String("OpenGL");
  return text + (core ? " core" : " compatibility");
}

// "4.5 (Core Profile) Mesa 22.3.6" and the like: the version at its start.
void VersionOfText(const GLubyte* text, int& major, int& minor) {
  major = minor = 0;
  if (text) std::sscanf(reinterpret_cast<const char*>(text), "%d.%d", &major, &minor);
}

void ReadVersion(int& major, int& minor) {
  // Contexts before 3.0 don't know these two queries; they raise a GL error and leave a at 0,
  // which selects the version string instead.
  GLint a = 0, b = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &a);
  glGetIntegerv(GL_MINOR_VERSION, &b);
  if (a > 0) {
    major = a;
    minor = b;
  } else {
    VersionOfText(glGetString(GL_VERSION), major, minor);  // before 3.0
  }
}

bool IsCore() {
  // The mask was introduced with profiles in 3.2. Where the query is unknown it stays 0, and the
  // context counts as not core.
  GLint mask = 0;
  glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
  return (mask & GL_CONTEXT_CORE_PROFILE_BIT) != 0;
}

bool Meets(const TContextRequest& r) {
  int major = 0, minor = 0;
  ReadVersion(major, minor);
  // The minor version matters only when the majors are equal: for a request of 3.3, a 4.0 context
  // passes and a 3.2 one fails.
  const bool versionMet = major > r.MajorVersion || (major == r.MajorVersion && minor >= r.MinorVersion);
  // The profile has to match both ways, so a core context does not satisfy a compatibility request
  // even when its version is high enough.
  return versionMet && IsCore() == (r.Profile == cpCore);
}

void GLAPIENTRY PrintDebugMessage(GLenum, GLenum, GLuint, GLenum, GLsizei length, const GLchar* message, const void*) {
  // A negative length means that the text ends with a null character. Line breaks become spaces
  // below so that one message stays on one output line.
  std::string line(message, length >= 0 ? std::size_t(length) : std::strlen(message));
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  while (!line.empty() && line.back() == ' ') line.pop_back();
  const String program = Application ? Application->Title() : String();
  std::fprintf(stderr, "%s: GL: %s\n", program.c_str(), line.c_str());
}

bool HasDebugOutput() {
  int major = 0, minor = 0;
  ReadVersion(major, minor);
  // Debug output belongs to GL from 4.3 on; older contexts have to list the extension.
  // glGetStringi needs 3.0, which holds because ReadContextInfo asks only after finding the debug
  // flag, and it looks for that flag from version 3 up.
  if (major > 4 || (major == 4 && minor >= 3)) return true;
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const GLubyte* name = glGetStringi(GL_EXTENSIONS, GLuint(i));
    if (name && std::strcmp(reinterpret_cast<const char*>(name), "GL_KHR_debug") == 0) return true;
  }
  return false;
}

}  // namespace

// The request's context, made current. False, with nothing current and no
// context kept, when the driver has none of that kind: then the line and the
// box name what was asked and what the driver has.
bool TOrvane::CreateContextOfRequest() {
  const ContextAttributes attributes = AttributesOf(FContextRequest);
  FRenderingContext = CreateContextOfKind(FDeviceContext, attributes);
  // The order matters: Meets queries whichever context is current, so it can judge the new one
  // only after wglMakeCurrent has succeeded.
  if (FRenderingContext && wglMakeCurrent(FDeviceContext, FRenderingContext) && Meets(FContextRequest)) return true;
  if (FRenderingContext) {
    // A toolkit that gave an older context than asked.
    wglMakeCurrent(nullptr, nullptr);
    // Released from the thread first, then deleted; clearing the field keeps a dead handle from
    // being used later.
    wglDeleteContext(FRenderingContext);
    FRenderingContext = nullptr;
  }
  String offered;
  // Probes the driver with no version asked, once per profile, to learn what it would give. Each
  // probe context is deleted before the next, and a driver giving 4.5 for both yields "4.5
  // compatibility, 4.5 core".
  for (const bool core : {false, true}) {
    ContextAttributes probe;
    probe.Core = core;
    const HGLRC context = CreateContextOfKind(FDeviceContext, probe);
    if (context && wglMakeCurrent(FDeviceContext, context)) {
      int major = 0, minor = 0;
      ReadVersion(major, minor);
      // A driver may ignore the profile asked for; such a context is left out rather than listed
      // under the wrong name.
      if (IsCore() == core) offered += (offered.empty() ? "" : ", ") + KindText(major, minor, core);
      wglMakeCurrent(nullptr, nullptr);
    }
    wglDeleteContext(context);
  }
  ReportSetupFailure("Nie udało się pobrać uchwytu kontekstu grafiki: OpenGL " +
                     KindText(attributes.MajorVersion, attributes.MinorVersion, attributes.Core) +
                     " (sterownik daje: " + (offered.empty() ? String("nic") : offered) + ")");
  return false;
}

void TOrvane::ReadContextInfo() {
  // Resetting first means that a view without a context reports the defaults, not values from an
  // earlier one, and no GL query is made for it.
  FContextInfo = TContextInfo{};
  FCoreProfile = false;
  if (!FContextReady) return;
  TContextInfo& info = FContextInfo;
  ReadVersion(info.MajorVersion, info.MinorVersion);
  info.Profile = IsCore() ? cpCore : cpCompatibility;
  FCoreProfile = info.Profile == cpCore;
  GLint value = 0;
  glGetIntegerv(GL_SAMPLES, &value);
  info.Samples = value;
  if (info.MajorVersion >= 3) {
    // The bits of the buffers drawn into; GL_DEPTH_BITS is not in a core
    // profile. A buffer the window has not has no size.
    GLint framebuffer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    // The window's own framebuffer (binding 0) names its buffers GL_DEPTH and GL_STENCIL, while a
    // framebuffer object uses the attachment names; the wrong kind is a GL error.
    const GLenum depth = framebuffer ? GL_DEPTH_ATTACHMENT : GL_DEPTH;
    const GLenum stencil = framebuffer ? GL_STENCIL_ATTACHMENT : GL_STENCIL;
    GLint type = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, depth, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    // Cleared because value still holds the sample count; without a depth buffer the size query is
    // skipped and that count would be reported as depth bits.
    value = 0;
    if (type != GL_NONE)
      glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, depth, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &value);
    info.DepthBits = value;
    type = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, stencil, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    value = 0;
    if (type != GL_NONE)
      glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, stencil, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                            &value);
    info.StencilBits = value;
    value = 0;
    glGetIntegerv(GL_CONTEXT_FLAGS, &value);
    info.Debug = (value & GL_CONTEXT_FLAG_DEBUG_BIT) != 0;
  } else {
    glGetIntegerv(GL_DEPTH_BITS, &value);
    info.DepthBits = value;
    glGetIntegerv(GL_STENCIL_BITS, &value);
    info.StencilBits = value;
  }
  while (glGetError() != GL_NO_ERROR) {
  }  // a query the context has not leaves nothing behind
  const GLubyte* renderer = glGetString(GL_RENDERER);
  info.Renderer = renderer ? reinterpret_cast<const char*>(renderer) : "";
  const int interval = SwapIntervalOf(FDeviceContext);
  // kNoSwapControl is a marker, not an interval, so it is turned into a false flag and an interval
  // of 0.
  info.SwapControl = interval != kNoSwapControl;
  info.SwapInterval = info.SwapControl ? interval : 0;
  // The request alone isn't enough: the context must really carry the debug flag and offer the
  // callback functions called below.
  if (FContextRequest.Debug && info.Debug && HasDebugOutput()) {
    glEnable(GL_DEBUG_OUTPUT);
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);  // each line beside the call that caused it
    glDebugMessageCallback(PrintDebugMessage, nullptr);
  }
}

bool TOrvane::SetSwapInterval(int Interval) {
  MakeContextCurrent();
  if (!FContextReady || wglGetCurrentContext() != FRenderingContext) return false;
  const bool set = SetSwapIntervalOf(FDeviceContext, Interval);
  // Read back even when setting failed, so FContextInfo holds the interval in force rather than
  // the one asked for.
  const int interval = SwapIntervalOf(FDeviceContext);
  FContextInfo.SwapControl = interval != kNoSwapControl;
  FContextInfo.SwapInterval = FContextInfo.SwapControl ? interval : 0;
  return set;
}

std::array<float, 16> TOrvane::ProjectionMatrix() const {
  const int width = ClientWidth();
  const int height = ClientHeight();
  // At 800 by 600 the aspect is 0.75 and the top edge 0.075. A zero width or height gives 0, so
  // top equals bottom and FrustumMatrix returns the identity.
  const float aspect = width != 0 ? float(double(height) / width) : 0.0f;  // as ApplyProjection
  return FrustumMatrix(-kFrustum.HalfWidth, kFrustum.HalfWidth, -kFrustum.HalfWidth * aspect,
                       kFrustum.HalfWidth * aspect, kFrustum.Near, kFrustum.Far);
}

std::array<float, 16> TOrvane::ViewMatrix() const {
  // The unfinished drag is added to the settled values, so the matrix follows the mouse before
  // release: FPhi 30 with FDragPhi 15 gives a turn of 45 degrees.
  return CameraMatrix(FR, FX + FDragX, FY + FDragY, FPhi + FDragPhi, FTheta + FDragTheta);
}

}  // namespace orvane::view
