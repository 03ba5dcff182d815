// The headless backend's state: EGL, the loop, the window with the focus,
// and the Backend calls on top of them.
#pragma once

#include "../backend.h"
#include "egl_surfaces.h"
#include "loop.h"

namespace orvane::platform::headless {

class HeadlessWindow;
class EglContext;

class HeadlessBackend final : public Backend {
public:
  const char* Name() const override { return "headless"; }
  void Initialize() override;
  void Shutdown() override;
  std::string ApplicationName() const override;
  // A screen the size of a common monitor, for maximised windows.
  int ScreenWidth() const override { return 1920; }
  int ScreenHeight() const override { return 1080; }

  std::unique_ptr<FormWindow> CreateWindow(WindowEvents& Events, const WindowPlacement& At) override;
  // No other client can destroy a window here.
  void WatchMainWindow(FormWindow*) override {}

  int Run() override { return Events.Run(); }
  void Quit(int ExitCode) override { Events.Quit(ExitCode); }
  void PostQuit(int ExitCode) override { Events.PostQuit(ExitCode); }
  void CancelQuit() override { Events.CancelQuit(); }
  void ProcessEvents() override { Events.ProcessEvents(); }
  bool InLoop() const override { return Events.InLoop(); }

  std::unique_ptr<LoopTimer> CreateTimer(std::function<void()> Tick) override;

  // Never shown: its caption and text go to stderr, and it answers with its
  // default button, the first.
  int MessageBox(FormWindow* Owner, const std::string& Text, const std::string& Caption, UINT Type) override;

  bool OffersOpenGL() const override { return Gl.IsOpen(); }
  bool SetPixelFormat(FormWindow& Window, const PixelFormat& Format) override;
  std::unique_ptr<GlContext> CreateContext(FormWindow& Window, const ContextAttributes& Attributes) override;
  // A pbuffer waits for no vertical blank.
  int SwapInterval(FormWindow&) override { return kNoSwapControl; }
  bool SetSwapInterval(FormWindow&, int) override { return false; }
  bool MakeCurrent(FormWindow* Window, GlContext* Context) override;
  GlContext* CurrentContext() const override;
  bool SwapBuffers(FormWindow& Window) override;

  // For the windows and contexts.
  Egl Gl;
  Loop Events;
  void Forget(const HeadlessWindow* Window);
  void Forget(const EglContext* Context);
  // The window's pbuffer was made anew (a new size): the current pair takes it.
  void SurfaceReplaced(HeadlessWindow& Window);
  // The window shown first takes the focus from the one that had it.
  void GiveFocus(HeadlessWindow* Window);

private:
  void LeaveNoneCurrent();

  HeadlessWindow* FCurrentWindow = nullptr;
  EglContext* FCurrentContext = nullptr;
};

class EglContext final : public GlContext {
public:
  EglContext(HeadlessBackend& Backend, EGLContext Context) : FBackend(Backend), FContext(Context) {}
  ~EglContext() override;
  EGLContext Handle() const { return FContext; }

private:
  HeadlessBackend& FBackend;
  EGLContext FContext;
};

}  // namespace orvane::platform::headless
