// The Qt 6 backend: platform/backend.h on QApplication, QWindow,
// QOpenGLContext, QTimer and QMessageBox, with what Qt leaves out on X11
// (the frame before the map, the server's keymap, a lost display or window).
// Its parts:
//   application.cpp          start, end, the loop, the screen
//   form_window.h/.cpp       a form's window: placement, show states, posts
//   message_translation.cpp  Qt events to the typed calls of WindowEvents
//   keys.h/.cpp              key events to virtual-key codes (key_rules.h)
//   timer.cpp                loop timers
//   clipboard.cpp            the clipboard (QClipboard)
//   message_box.cpp          modal boxes
//   gl_context.cpp           pixel formats and rendering contexts
//   frame_extents.h/.cpp     the window manager's frame, asked before the map
//   managed_state.h/.cpp     the window manager's maximised state, read from the server
//   withdrawal.h/.cpp        a hidden window shown again once the window manager let it go
//   xcb_reply.h              Qt's xcb connection and owned replies, for the three above
//   accessibility.h/.cpp     the accessibility bridge held back until a paint
//   x11_watch.h/.cpp         a lost display, a window destroyed by another client
//   module_entry.cpp         the module's entry (../module_bridge.h)
// and, in liborvane itself, the interposers the watch sets through the bridge:
//   xcb_reader_guard.h/.cpp, xlib_io_error_guard.h/.cpp, and ../xlib_geometry_guard.h/.cpp,
//   which the X11 backend sets too
#pragma once

#include "../backend.h"

namespace orvane::platform {

class QtBackend final : public Backend {
public:
  const char* Name() const override { return "qt"; }

  void Initialize() override;
  void Shutdown() override;
  std::string ApplicationName() const override;
  int ScreenWidth() const override;
  int ScreenHeight() const override;
  std::vector<MonitorArea> Monitors() const override;

  std::unique_ptr<FormWindow> CreateWindow(WindowEvents& Events, const WindowPlacement& At) override;
  void WatchMainWindow(FormWindow* Window) override;

  int Run() override;
  void Quit(int ExitCode) override;
  void PostQuit(int ExitCode) override;
  void CancelQuit() override;
  void ProcessEvents() override;
  bool InLoop() const override;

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
  void SetApplicationIcon(const IconPixels& Icon) override;
};

}  // namespace orvane::platform
