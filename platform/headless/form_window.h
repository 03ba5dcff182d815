// A form's window without a display: a size, a show state and, once its
// pixel format is set, a pbuffer of its client size. No frame: the client
// area is the form's whole bounds, its origin the bounds' top left. What a
// window manager would do (expose, focus) comes as posted calls on the loop.
#pragma once

#include <EGL/egl.h>

#include <memory>

#include "../backend.h"

namespace orvane::platform::headless {

class HeadlessBackend;

class HeadlessWindow final : public FormWindow {
public:
  HeadlessWindow(HeadlessBackend& Backend, WindowEvents& Events, const WindowPlacement& At);
  ~HeadlessWindow() override;

  void SetTitle(const std::string& Title) override { FAt.Title = Title; }
  int ClientWidth() const override { return FCreated ? FWidth : 0; }
  int ClientHeight() const override { return FCreated ? FHeight : 0; }
  bool Visible() const override { return FShown; }
  bool Exposed() const override { return FShown && FExposed; }
  WindowState State() const override { return FState; }
  void Show(int Command) override;
  POINT ScreenToClient(POINT Screen) const override { return {Screen.x - FAt.Left, Screen.y - FAt.Top}; }
  void Post(std::function<void()> Call) override;
  // No frame: the bounds are the client area, where the form put it.
  RECT Bounds() const override {
    return {FAt.Left, FAt.Top, FAt.Left + (FCreated ? FWidth : FAt.Width), FAt.Top + (FCreated ? FHeight : FAt.Height)};
  }
  void SetBounds(const WindowPlacement& At) override;

  EGLConfig Config() const { return FConfig; }
  EGLSurface Surface() const { return FSurface; }
  // Once: the pbuffer of that config at the client size.
  bool SetConfig(EGLConfig Config);
  void TellFocus(bool Focused) { FEvents.FocusChanged(Focused); }

private:
  void Create();
  // The client size becomes Width x Height: a new pbuffer, then SizeChanged.
  void Resize(int Width, int Height);

  HeadlessBackend& FBackend;
  WindowEvents& FEvents;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
  WindowPlacement FAt;
  EGLConfig FConfig = nullptr;
  EGLSurface FSurface = EGL_NO_SURFACE;
  int FWidth = 0, FHeight = 0;
  bool FCreated = false;
  bool FShown = false;
  bool FEverShown = false;
  bool FExposed = false;
  WindowState FState = WindowState::Normal;
};

}  // namespace orvane::platform::headless
