// The backend's state: the connection, the loop, the keyboard, the windows'
// shared bookkeeping, and the Backend calls on top of them.
#pragma once

#include <GL/glx.h>

#include <memory>

#include "../backend.h"
#include "connection.h"
#include "event_loop.h"
#include "form_window.h"
#include "keyboard.h"
#include "keys_after_box.h"

namespace orvane::platform::x11 {

class X11Clipboard;
class X11FormWindow;
class GlxContext;
struct BoxFont;

class DisplayBackend final : public Backend {
public:
  DisplayBackend();
  ~DisplayBackend() override;

  const char* Name() const override { return "x11"; }
  void Initialize() override;
  void Shutdown() override;
  std::string ApplicationName() const override;
  int ScreenWidth() const override;
  int ScreenHeight() const override;
  std::vector<MonitorArea> Monitors() const override;

  std::unique_ptr<FormWindow> CreateWindow(WindowEvents& Events, const WindowPlacement& At) override;
  void WatchMainWindow(FormWindow* Window) override { FMain = Window; }

  int Run() override { return Loop.Run(); }
  void Quit(int ExitCode) override { Loop.Quit(ExitCode); }
  void ProcessEvents() override { Loop.ProcessEvents(); }
  bool InLoop() const override { return Loop.InLoop(); }
  void PostQuit(int ExitCode) override { Loop.PostQuit(ExitCode); }
  void CancelQuit() override { Loop.CancelQuit(); }

  std::unique_ptr<LoopTimer> CreateTimer(std::function<void()> Tick) override;

  int MessageBox(FormWindow* Owner, const std::string& Text, const std::string& Caption, UINT Type) override;

  bool OffersOpenGL() const override;
  bool SetPixelFormat(FormWindow& Window, const PixelFormat& Format) override;
  std::unique_ptr<GlContext> CreateContext(FormWindow& Window, const ContextAttributes& Attributes) override;
  int SwapInterval(FormWindow& Window) override;
  bool SetSwapInterval(FormWindow& Window, int Interval) override;
  bool MakeCurrent(FormWindow* Window, GlContext* Context) override;
  GlContext* CurrentContext() const override;
  bool SwapBuffers(FormWindow& Window) override;

  bool SetClipboardText(const std::string& Utf8) override;
  std::optional<std::string> ClipboardText() override;
  bool ClipboardHasText() override;
  void ClearClipboard() override;
  void SetApplicationIcon(const IconPixels& Icon) override { ApplicationIcon = IconProperty(Icon); }

  // For the windows, the timers and the box.
  Connection X;
  EventLoop Loop{X};
  std::unique_ptr<Keyboard> Keys;
  KeysAfterBox AfterBox{Loop};
  bool IsMain(const FormWindow* Window) const { return Window && Window == FMain; }
  // A window or context going: the current pair lets go of it.
  void Forget(const X11FormWindow* Window);
  void Forget(const GlxContext* Context);
  // The server says a window's size changed: the frame drawn next must take it.
  void Resized(X11FormWindow& Window);
  BoxFont& Font();
  // The application's icon as _NET_WM_ICON holds it, for message boxes.
  std::vector<long> ApplicationIcon;
  // Made on first use: the clipboard, and the window drops are read into.
  X11Clipboard& Clipboard();

private:
  FormWindow* FMain = nullptr;
  X11FormWindow* FCurrentWindow = nullptr;
  GlxContext* FCurrentContext = nullptr;
  // Mesa reads the current window's size anew before the next frame: a swap
  // has come since it last read it.
  bool FSizeReadAfterSwap = false;
  std::unique_ptr<BoxFont> FFont;
  std::unique_ptr<X11Clipboard> FClipboard;
};

}  // namespace orvane::platform::x11
