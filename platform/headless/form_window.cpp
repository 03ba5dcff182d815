/*
 * Keeps a window's size, show state and pbuffer in step and reports changes through WindowEvents.
 * The pbuffer comes with SetConfig and is replaced by Resize, which Show and SetBounds both use. A
 * handler may destroy the window during such a call, so FAlive is checked before members are
 * touched again.
 */
#include "form_window.h"

#include <algorithm>

#include "backend.h"

namespace orvane::platform::headless {

HeadlessWindow::HeadlessWindow(HeadlessBackend& Backend, WindowEvents& Events, const WindowPlacement& At)
    : FBackend(Backend), FEvents(Events), FAt(At) {}

HeadlessWindow::~HeadlessWindow() {
  *FAlive = false;
  // Done while the surface still exists: Forget releases it if it is current, then the queued
  // calls go, and EGL destroys it last.
  FBackend.Forget(this);
  FBackend.Events.DropPosted(this);
  if (FSurface != EGL_NO_SURFACE) eglDestroySurface(FBackend.Gl.Display(), FSurface);
}

void HeadlessWindow::Create() {
  if (FCreated) return;
  FCreated = true;
  FWidth = std::max(FAt.Width, 1);
  FHeight = std::max(FAt.Height, 1);
}

bool HeadlessWindow::SetConfig(EGLConfig Config) {
  if (FConfig) return false;
  // Gives the window its size, which is 0 x 0 until then.
  Create();
  const EGLSurface surface = FBackend.Gl.Pbuffer(Config, FWidth, FHeight);
  if (surface == EGL_NO_SURFACE) return false;
  FConfig = Config;
  FSurface = surface;
  return true;
}

void HeadlessWindow::Resize(int Width, int Height) {
  Width = std::max(Width, 1);
  Height = std::max(Height, 1);
  if (Width == FWidth && Height == FHeight) return;
  FWidth = Width;
  FHeight = Height;
  if (FConfig) {
    const EGLSurface surface = FBackend.Gl.Pbuffer(FConfig, FWidth, FHeight);
    if (surface != EGL_NO_SURFACE) {
      const EGLSurface old = FSurface;
      FSurface = surface;
      FBackend.SurfaceReplaced(*this);
      eglDestroySurface(FBackend.Gl.Display(), old);
    }
  }
  // Comes last, because the handler may destroy the window.
  FEvents.SizeChanged(FWidth, FHeight, FState);
}

void HeadlessWindow::SetBounds(const WindowPlacement& At) {
  const bool moved = At.Left != FAt.Left || At.Top != FAt.Top;
  // Copied one by one, so that the title SetTitle keeps in FAt survives.
  FAt.Left = At.Left;
  FAt.Top = At.Top;
  FAt.Width = At.Width;
  FAt.Height = At.Height;
  if (!FCreated) return;  // the first show takes the bounds
  const std::shared_ptr<bool> alive = FAlive;
  Resize(At.Width, At.Height);
  if (*alive && moved) FEvents.WindowMoved({FAt.Left, FAt.Top});
}

void HeadlessWindow::Show(int Command) {
  if (Command == SW_HIDE) {
    FShown = false;
    FExposed = false;
    return;
  }
  if (!FEverShown) {
    // The form's bounds as they are now place the window.
    const WindowPlacement at = FEvents.Placement();
    FAt.Left = at.Left;
    FAt.Top = at.Top;
    FAt.Width = at.Width;
    FAt.Height = at.Height;
  }
  Create();
  const WindowState target = StateOfShowCommand(Command, FState);
  const bool first = !FEverShown;
  FShown = FEverShown = true;
  // Set before Resize, whose SizeChanged passes it on.
  FState = target;
  const std::weak_ptr<bool> alive = FAlive;
  // Maximising leaves FAt alone, so a later restore finds the bounds last set rather than 1920 x
  // 1080. Minimising keeps the current size.
  if (target == WindowState::Maximized)
    Resize(FBackend.ScreenWidth(), FBackend.ScreenHeight());
  else if (target == WindowState::Normal)
    Resize(FAt.Width, FAt.Height);
  if (alive.expired()) return;
  if (target == WindowState::Minimized) {
    FExposed = false;
  } else if (!FExposed) {
    Post([this] {
      // The window may have been hidden or minimised between the post and this call.
      if (!FShown || FState == WindowState::Minimized) return;
      FExposed = true;
      FEvents.WindowExposed();
    });
  }
  if (first) FBackend.GiveFocus(this);
}

void HeadlessWindow::Post(std::function<void()> Call) {
  std::weak_ptr<bool> alive = FAlive;
  FBackend.Events.Post(this, [alive, call = std::move(Call)] {
    if (!alive.expired()) call();
  });
}

}  // namespace orvane::platform::headless
