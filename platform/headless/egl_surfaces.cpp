/*
 * Opens EGL, picks a config for a pixel format, and makes pbuffers and contexts from it. Open must
 * succeed first, since the other calls work on the display it stores; Close returns to the
 * unopened state. ConfigFor makes two passes: over configs that meet the whole request, then, if
 * none does, over those that can draw OpenGL into an RGB pbuffer at all, scored by what they lack.
 */
#include "egl_surfaces.h"

#include <EGL/eglext.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace orvane::platform::headless {

namespace {

bool HasExtension(const char* List, const char* Name) {
  if (!List) return false;
  const std::size_t length = std::strlen(Name);
  for (const char* at = List; (at = std::strstr(at, Name)); at += length)
    if ((at == List || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0')) return true;
  return false;
}

}  // namespace

bool Egl::Open(std::string& Why) {
  if (IsOpen()) return true;
  // Asked without a display, EGL lists its client extensions, or returns null where it cannot;
  // HasExtension takes null as not found.
  const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!HasExtension(client, "EGL_MESA_platform_surfaceless")) {
    Why = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless; install libegl-mesa0 and libgl1-mesa-dri)";
    return false;
  }
  EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  EGLint major = 0, minor = 0;
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
    Why = "cannot initialise EGL's surfaceless platform";
    return false;
  }
  // Stored before the check, because ConfigFor reads FDisplay; a failure below terminates the
  // display and puts the field back.
  FDisplay = display;
  if (eglBindAPI(EGL_OPENGL_API) && ConfigFor(PixelFormat{})) return true;
  eglTerminate(display);
  FDisplay = EGL_NO_DISPLAY;
  Why = "EGL's surfaceless platform offers no OpenGL pbuffer";
  return false;
}

void Egl::Close() {
  if (!IsOpen()) return;
  eglMakeCurrent(FDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglTerminate(FDisplay);
  eglReleaseThread();
  FDisplay = EGL_NO_DISPLAY;
}

// As GLX chooses for the X11 backend (glx_common.cpp), so that both draw the
// same frame: among the configs that have at least what was asked, the
// colour and stencil bits as asked, then the deepest depth buffer (EGL sorts
// the shallowest first, and a 16-bit one changes which fragments of a line
// pass the depth test); where none has that much, the nearest, by the
// buffers it lacks, then the bits it lacks, then those beyond.
EGLConfig Egl::ConfigFor(const PixelFormat& Format) const {
  const EGLDisplay display = FDisplay;
  if (!IsOpen() || Format.Stereo) return nullptr;  // no pbuffer has two eyes
  // Asks twice: once for the number of configs, once to fill the vector, which is then cut to what
  // was really written. A failure or no match gives an empty vector.
  const auto matching = [display](const std::vector<EGLint>& wanted) {
    EGLint count = 0;
    std::vector<EGLConfig> configs;
    if (!eglChooseConfig(display, wanted.data(), nullptr, 0, &count) || count <= 0) return configs;
    configs.resize(static_cast<std::size_t>(count));
    eglChooseConfig(display, wanted.data(), configs.data(), count, &count);
    configs.resize(static_cast<std::size_t>(std::max(count, 0)));
    return configs;
  };
  const auto get = [display](EGLConfig config, EGLint attribute) {
    EGLint value = 0;
    eglGetConfigAttrib(display, config, attribute, &value);
    return value;
  };
  const auto colourAsAsked = [&](EGLConfig c) {
    return get(c, EGL_RED_SIZE) == Format.RedBits && get(c, EGL_GREEN_SIZE) == Format.GreenBits &&
           get(c, EGL_BLUE_SIZE) == Format.BlueBits && get(c, EGL_ALPHA_SIZE) == Format.AlphaBits;
  };
  const auto samplesOf = [&](EGLConfig c) { return get(c, EGL_SAMPLE_BUFFERS) ? get(c, EGL_SAMPLES) : 0; };
  const std::vector<EGLint> any = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,       EGL_RENDERABLE_TYPE,
                                   EGL_OPENGL_BIT,   EGL_COLOR_BUFFER_TYPE, EGL_RGB_BUFFER,
                                   EGL_NONE};
  // The closing EGL_NONE is left off so that more attributes can follow; EGL stops reading at the
  // first one.
  std::vector<EGLint> enough(any.begin(), any.end() - 1);
  enough.insert(enough.end(), {EGL_RED_SIZE, Format.RedBits, EGL_GREEN_SIZE, Format.GreenBits, EGL_BLUE_SIZE,
                               Format.BlueBits, EGL_ALPHA_SIZE, Format.AlphaBits, EGL_DEPTH_SIZE, Format.DepthBits,
                               EGL_STENCIL_SIZE, Format.StencilBits, EGL_NONE});
  EGLConfig best = nullptr;
  long bestScore = 0;
  for (EGLConfig c : matching(enough)) {
    if (Format.Samples > 0 ? samplesOf(c) < Format.Samples : samplesOf(c) != 0) continue;
    // The lowest score wins, and a tie keeps the earlier config. With colour and stencil exact,
    // depth 24 scores -(1048576 + 1024 + 24) = -1049624 and beats depth 16 at -1049616, while
    // depth 32 with another stencil size gets only -1048608.
    const long score = -((colourAsAsked(c) ? 1L << 20 : 0) +
                         (get(c, EGL_STENCIL_SIZE) == Format.StencilBits ? 1L << 10 : 0) + get(c, EGL_DEPTH_SIZE));
    if (!best || score < bestScore) best = c, bestScore = score;
  }
  if (best) return best;
  const auto lack = [](int asked, int has) { return asked > has ? asked - has : 0; };
  const auto beyond = [](int asked, int has) { return has > asked ? has - asked : 0; };
  for (EGLConfig c : matching(any)) {
    const int depth = get(c, EGL_DEPTH_SIZE), stencil = get(c, EGL_STENCIL_SIZE), samples = samplesOf(c);
    const int missing = (Format.DepthBits > 0 && depth == 0) + (Format.StencilBits > 0 && stencil == 0) +
                        (Format.Samples > 0 && samples == 0);
    // Again the lowest wins. For depth 24, stencil 8 and 4 samples, a config with 24, 8 and no
    // samples misses one buffer and scores above 1 << 40; one with 16, 8 and 4 lacks 8 depth bits,
    // scores 8 << 24 and is taken. Wrong colour costs 1 << 44, more than three missing buffers
    // together.
    const long score = (colourAsAsked(c) ? 0L : 1L << 44) + (long(missing) << 40) +
                       (long(lack(Format.DepthBits, depth) + lack(Format.StencilBits, stencil)) << 24) +
                       (long(lack(Format.Samples, samples)) << 16) + beyond(Format.StencilBits, stencil) +
                       beyond(Format.Samples, samples);
    if (!best || score < bestScore) best = c, bestScore = score;
  }
  return best;
}

EGLSurface Egl::Pbuffer(EGLConfig Config, int Width, int Height) const {
  const EGLint size[] = {EGL_WIDTH, std::max(Width, 1), EGL_HEIGHT, std::max(Height, 1), EGL_NONE};
  return eglCreatePbufferSurface(FDisplay, Config, size);
}

EGLContext Egl::Context(EGLConfig Config, const ContextAttributes& A) const {
  int major = A.MajorVersion, minor = A.MinorVersion;
  // A core profile needs a version: 3.2, the first with profiles, gets the
  // highest the driver has.
  if (A.Core && (major < 3 || (major == 3 && minor < 2))) major = 3, minor = 2;
  // Without Core, a major version of 0 adds no version and leaves the choice to the driver. The
  // profile mask goes only with 3.2 or later: 3.1 gets none, and 4.5 without Core asks for
  // compatibility.
  std::vector<EGLint> attributes;
  if (major > 0)
    attributes.insert(attributes.end(), {EGL_CONTEXT_MAJOR_VERSION, major, EGL_CONTEXT_MINOR_VERSION, minor});
  if (major > 3 || (major == 3 && minor >= 2))
    attributes.insert(attributes.end(),
                      {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                       A.Core ? EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT : EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT});
  if (A.Debug) attributes.insert(attributes.end(), {EGL_CONTEXT_OPENGL_DEBUG, EGL_TRUE});
  attributes.push_back(EGL_NONE);
  // The bound API belongs to the thread; one that had not bound OpenGL would ask for an OpenGL ES
  // context here.
  eglBindAPI(EGL_OPENGL_API);
  return eglCreateContext(FDisplay, Config, EGL_NO_CONTEXT, attributes.data());
}

}  // namespace orvane::platform::headless
