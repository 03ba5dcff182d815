/*
 * Carries out the Backend calls without a display: windows draw into EGL pbuffers, timers and
 * posted calls run on Loop, and message boxes answer themselves on stderr. A window needs
 * SetPixelFormat before CreateContext, and MakeCurrent then pairs the two. That pair is remembered
 * here, and a window or context calls Forget as it is destroyed, so that no stale pointer stays
 * behind.
 */
#include "backend.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "form_window.h"
#include "headless_backend.h"

namespace orvane::platform {

Backend& HeadlessBackend() {
  static auto* backend = new headless::HeadlessBackend;
  return *backend;
}

}  // namespace orvane::platform

namespace orvane::platform::headless {

namespace {

class HeadlessTimer final : public LoopTimer {
public:
  HeadlessTimer(Loop& Events, std::function<void()> Tick) : FEvents(Events) { FSlot.Tick = std::move(Tick); }
  // The loop holds a bare pointer to the slot, so it must be taken out before the slot's memory
  // goes.
  ~HeadlessTimer() override { FEvents.Stop(FSlot); }
  void Start(unsigned IntervalMs) override { FEvents.Start(FSlot, std::chrono::milliseconds(IntervalMs)); }
  void Stop() override { FEvents.Stop(FSlot); }

private:
  Loop& FEvents;
  TimerSlot FSlot;
};

// Where a form had the focus before the window is gone.
HeadlessWindow* gFocused = nullptr;

}  // namespace

EglContext::~EglContext() {
  // Released first: EGL keeps a context that is still current alive past eglDestroyContext.
  FBackend.Forget(this);
  eglDestroyContext(FBackend.Gl.Display(), FContext);
}

void HeadlessBackend::Initialize() {
  std::string why;
  if (Gl.Open(why)) return;
  std::fprintf(stderr, "%s: headless: %s\n", program_invocation_short_name, why.c_str());
  // _Exit runs no exit handlers and need not flush streams, so the message is flushed here.
  std::fflush(stderr);
  std::_Exit(1);
}

void HeadlessBackend::Shutdown() {
  LeaveNoneCurrent();
  Gl.Close();
}

std::string HeadlessBackend::ApplicationName() const { return program_invocation_short_name; }

std::unique_ptr<FormWindow> HeadlessBackend::CreateWindow(WindowEvents& Events, const WindowPlacement& At) {
  return std::make_unique<HeadlessWindow>(*this, Events, At);
}

std::unique_ptr<LoopTimer> HeadlessBackend::CreateTimer(std::function<void()> Tick) {
  return std::make_unique<HeadlessTimer>(Events, std::move(Tick));
}

int HeadlessBackend::MessageBox(FormWindow*, const std::string& Text, const std::string& Caption, UINT Type) {
  int answer = IDOK;
  const char* button = "OK";
  // The low four bits name the button set; flags above them do not change the answer, so MB_YESNO
  // with an icon still gives IDYES.
  switch (Type & 0x0F) {
    case MB_YESNO:
    case MB_YESNOCANCEL: answer = IDYES, button = "Yes"; break;
    default: break;
  }
  std::fprintf(stderr, "%s: message box \"%s\": %s [answered %s]\n", program_invocation_short_name, Caption.c_str(),
               Text.c_str(), button);
  std::fflush(stderr);
  return answer;
}

bool HeadlessBackend::SetPixelFormat(FormWindow& Window, const PixelFormat& Format) {
  auto& window = static_cast<HeadlessWindow&>(Window);
  if (window.Config()) return false;  // once per window
  const EGLConfig config = Gl.ConfigFor(Format);
  return config && window.SetConfig(config);
}

std::unique_ptr<GlContext> HeadlessBackend::CreateContext(FormWindow& Window, const ContextAttributes& Attributes) {
  const auto& window = static_cast<const HeadlessWindow&>(Window);
  if (!window.Config()) return nullptr;
  const EGLContext context = Gl.Context(window.Config(), Attributes);
  if (context == EGL_NO_CONTEXT) return nullptr;
  return std::make_unique<EglContext>(*this, context);
}

bool HeadlessBackend::MakeCurrent(FormWindow* Window, GlContext* Context) {
  if (!Window && !Context) {
    LeaveNoneCurrent();
    return true;
  }
  auto* window = static_cast<HeadlessWindow*>(Window);
  auto* context = static_cast<EglContext*>(Context);
  // One null without the other is refused. The remembered pair changes only after EGL accepts, so
  // a failed call leaves the earlier pair in place.
  if (!window || !context || !window->Config() || !Gl.IsOpen()) return false;
  if (!eglMakeCurrent(Gl.Display(), window->Surface(), window->Surface(), context->Handle())) return false;
  FCurrentWindow = window;
  FCurrentContext = context;
  return true;
}

GlContext* HeadlessBackend::CurrentContext() const { return FCurrentContext; }

bool HeadlessBackend::SwapBuffers(FormWindow& Window) {
  if (&Window != FCurrentWindow) return false;
  // A pbuffer has one buffer: the frame is there already, read as it is.
  if (Window.Exposed()) eglSwapBuffers(Gl.Display(), FCurrentWindow->Surface());
  return true;
}

// Resize calls this while the old pbuffer still exists, so the context moves to the new one before
// the old is destroyed. A window that is not current needs nothing, as MakeCurrent reads its
// surface afresh.
void HeadlessBackend::SurfaceReplaced(HeadlessWindow& Window) {
  if (&Window != FCurrentWindow) return;
  if (!eglMakeCurrent(Gl.Display(), Window.Surface(), Window.Surface(), FCurrentContext->Handle())) LeaveNoneCurrent();
}

void HeadlessBackend::Forget(const HeadlessWindow* Window) {
  if (Window == gFocused) gFocused = nullptr;
  if (Window == FCurrentWindow) LeaveNoneCurrent();
}

void HeadlessBackend::Forget(const EglContext* Context) {
  if (Context == FCurrentContext) LeaveNoneCurrent();
}

void HeadlessBackend::LeaveNoneCurrent() {
  if (Gl.IsOpen()) eglMakeCurrent(Gl.Display(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  FCurrentWindow = nullptr;
  FCurrentContext = nullptr;
}

void HeadlessBackend::GiveFocus(HeadlessWindow* Window) {
  if (Window == gFocused) return;
  HeadlessWindow* previous = gFocused;
  gFocused = Window;
  // Posted, so that no FocusChanged runs inside Show. When B is shown after A, A hears false, then
  // B hears true. Each call goes through its own window's Post, which drops it if that window is
  // gone.
  if (previous) previous->Post([previous] { previous->TellFocus(false); });
  Window->Post([Window] { Window->TellFocus(true); });
}

}  // namespace orvane::platform::headless
