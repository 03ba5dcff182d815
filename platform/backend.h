// What a windowing backend must provide. The portable half of the layer
// (platform/*.cpp: forms and their rules, the application's bookkeeping,
// timers, message boxes, device and rendering contexts as the view sees them)
// reaches the windowing system through this header alone; a backend
// (platform/x11/, platform/qt/) implements it and knows nothing of TForm's
// rules, only what is written here. A new backend implements every pure
// function below and has a row in platform/backend_table.cpp.
//
// What a new backend writes, in platform/NAME/ (platform/qt/ is one):
// - a Backend, with an entry function that hands it back
//   (ORVANE_BACKEND_ENTRY, module_bridge.h; qt/module_entry.cpp is one);
// - a FormWindow, the native window, which turns the windowing system's
//   events into the typed calls of WindowEvents (one translation, in one
//   file; keys as their X key code and keysyms);
// - a LoopTimer and a GlContext;
// - an object library of its sources, orvane_backend_NAME
//   (platform/NAME/CMakeLists.txt), added by one orvane_backend() line in
//   platform/CMakeLists.txt (cmake/OrvaneBackends.cmake).
//
// Threads: every call is made on the GUI thread, and a backend calls back
// (WindowEvents, timer ticks, posted calls) on that thread only, from inside
// Run, ProcessEvents or a message box's loop.
//
// Order: Initialize comes first and Shutdown last; only CreateTimer and the
// timers' own calls may come before Initialize.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <orvane/platform/win32.h>

#include "key_rules.h"

namespace orvane::platform {

// Where a form's window goes: the form's stored bounds, which are the outer
// frame, and its title (UTF-8).
struct WindowPlacement {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  std::string Title;
};

enum class WindowState { Normal, Maximized, Minimized };

// The state a show command (SW_...) asks for; SW_SHOW and the like keep Current.
inline WindowState StateOfShowCommand(int Command, WindowState Current) {
  switch (Command) {
    case SW_SHOWMAXIMIZED: return WindowState::Maximized;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE: return WindowState::Minimized;
    case SW_RESTORE:
    case SW_SHOWNORMAL: return WindowState::Normal;
    default: return Current;
  }
}

// The pointer's shape over a window; Default is the windowing system's own.
enum class PointerShape { Default, Hidden, Arrow, Cross, IBeam, SizeAll, SizeNS, SizeWE, HandPoint, HourGlass, No };

// One monitor, in device pixels of the whole desktop: its area, the part of
// it windows may take (without the panels), and its dots per inch as the
// desktop sets them (Xft.dpi on X11).
struct MonitorArea {
  RECT Bounds{};
  RECT Workarea{};
  int PixelsPerInch = 96;
  bool Primary = false;
};

// A window's frame: sizeable, of a fixed size, none, or a dialog's (fixed,
// no minimise or maximise).
enum class Border { Sizeable, Single, Borderless, Dialog };

// A window's icon as the caller holds it, for the length of the call:
// Width x Height pixels, 0xAARRGGBB (alpha not premultiplied), rows top
// first. Null pixels: no icon of the program's own.
struct IconPixels {
  int Width = 0;
  int Height = 0;
  const std::uint32_t* Argb = nullptr;
};

// Mouse buttons, as bits of HeldInput::Buttons.
enum class MouseButton : unsigned { Left = 1, Right = 2, Middle = 4, Back = 8, Forward = 16 };

// What is held during a pointer event, as the windowing system reports it:
// after a lost release (input dropped while a modal box is open) the next
// event sets it right.
struct HeldInput {
  HeldModifiers Keys;
  unsigned Buttons = 0;  // MouseButton bits; for a press or release, before or after it alike
};

// What happens to a form's window, reported by the backend in typed calls
// (one translation of the windowing system's events, in one file of the
// backend). The portable half implements them (message_builder.h): it makes
// the Win32 messages the view expects, once for every backend, and keeps the
// modifier state GetKeyState reads. Positions are device pixels, in the
// client area unless said otherwise, negative left of or above it.
// Exceptions thrown by the form's handlers stay in the portable half (the
// backend never sees one).
class WindowEvents {
public:
  virtual void PointerMoved(POINT At, const HeldInput& Held) = 0;
  // Time: the event's, in milliseconds on any clock that wraps at 2^32 (it
  // tells double clicks).
  virtual void ButtonPressed(MouseButton Button, POINT At, std::uint32_t TimeMs, const HeldInput& Held) = 0;
  virtual void ButtonReleased(MouseButton Button, POINT At, const HeldInput& Held) = 0;
  // 120 a notch, positive away from the user (Y) or to the left (X); a fine
  // wheel gives less. Screen: the pointer's screen position.
  virtual void WheelTurned(int DeltaX, int DeltaY, POINT Screen, const HeldInput& Held) = 0;
  // Keys: the modifiers held with the key, its own press counted and its own
  // release not. An auto-repeat is one more press, with Repeat set, and no
  // release in between.
  virtual void KeyPressed(const PhysicalKey& Key, bool Repeat, const HeldModifiers& Keys) = 0;
  virtual void KeyReleased(const PhysicalKey& Key, const HeldModifiers& Keys) = 0;
  // The text a key press typed (UTF-8), after its KeyPressed: a backend
  // makes it from the keysym with a TypedText (typed_text.h), so that dead
  // keys, Compose and control characters are the same on every backend.
  virtual void TextTyped(const std::string& Utf8) = 0;
  // The client size changed; State is the window's as of the change.
  virtual void SizeChanged(int Width, int Height, WindowState State) = 0;
  // The window manager maximised, minimised or restored the window (not the
  // program).
  virtual void StateChanged(WindowState State) = 0;
  // The client area's top left corner moved to At, screen position: by the
  // window manager, the user or the program.
  virtual void WindowMoved(POINT At) = 0;
  // The window took or lost the keyboard focus; a repeat of the same changes
  // nothing.
  virtual void FocusChanged(bool Focused) = 0;
  // The window manager's close.
  virtual void CloseRequested() = 0;
  // The window is on screen and must be drawn.
  virtual void WindowExposed() = 0;
  // Files dropped on a window that accepts them (FormWindow::AcceptFiles):
  // their local paths (UTF-8, checked: no control characters, no other
  // machine's files), in the order the drop gave them, and where the drop
  // happened.
  virtual void FilesDropped(const std::vector<std::string>& Paths, POINT At) = 0;

  // The form's bounds as they are now: the first show places the window by
  // them, and so does the fit to the frame once the window manager tells it
  // (a program may change them after the window was created).
  virtual WindowPlacement Placement() const = 0;

protected:
  ~WindowEvents() = default;
};

// A form's window is the HWND: HWND is a pointer to HWND__, FormWindow's
// base, so the layer's calls that take an HWND reach it with a static_cast.
struct HWND__ {};

class FormWindow : public HWND__ {
public:
  virtual ~FormWindow() = default;

  virtual void SetTitle(const std::string& Title) = 0;
  // The client area as the window has it now, in device pixels.
  virtual int ClientWidth() const = 0;
  virtual int ClientHeight() const = 0;
  virtual bool Visible() const = 0;
  // Mapped and on screen: a frame drawn now can be presented.
  virtual bool Exposed() const = 0;
  // Minimised wins over maximised (a maximised window minimised is Minimized).
  virtual WindowState State() const = 0;
  // SW_HIDE, SW_SHOWNORMAL, SW_RESTORE, SW_SHOWMAXIMIZED, SW_SHOWMINIMIZED,
  // SW_MINIMIZE, SW_SHOW: changes the show state. The first show maps the
  // window at the events' Placement, the frame included (asking the window
  // manager for its frame beforehand where it can tell), and creates the
  // native window if nothing has yet. A resize it causes is delivered before
  // the call returns where the windowing system reports it synchronously.
  virtual void Show(int Command) = 0;
  // A position on the screen to one in the client area, device pixels.
  virtual POINT ScreenToClient(POINT Screen) const = 0;
  // Runs Call on a later pass of the loop, unless the window is destroyed
  // first (then never).
  virtual void Post(std::function<void()> Call) = 0;

  // ---- What a program controls of its window at run time. A backend that
  // cannot do one keeps the default below, which says what the program gets.
  //
  // The outer frame on the screen as it is now, device pixels, the frame
  // included once the window manager has told it; before the first show, the
  // placement it will take. Default: the client area at the screen's corner.
  virtual RECT Bounds() const { return {0, 0, ClientWidth(), ClientHeight()}; }
  // Moves and sizes the window to the outer bounds At (its Title unused). A
  // shown window goes there at once, as a user's move and resize do, and
  // reports the change as SizeChanged and WindowMoved; one not shown yet
  // takes the events' Placement at its first show as before. Default: nothing.
  virtual void SetBounds(const WindowPlacement& At) { (void)At; }
  // The frame, at once or at creation. A window without one (Border::Borderless)
  // that is maximised fills its monitor, full screen (State() stays
  // Maximized); a change of border of a maximised window moves it between
  // the two. Default: nothing (the window keeps the windowing system's
  // frame).
  virtual void SetBorder(Border Style) { (void)Style; }
  // Asks the window manager to give the window the keyboard focus (it may
  // refuse, and reports the outcome as FocusChanged), and raises it above the
  // other windows. Default: nothing.
  virtual void Activate() {}
  // Raises the window above the others, without the focus. Default: nothing.
  virtual void Raise() {}
  // The pointer's shape over the window, from the user's cursor theme where
  // the windowing system has one. Default: nothing (the system's own).
  virtual void SetCursor(PointerShape Shape) { (void)Shape; }
  // The window's icon, at once or at creation (_NET_WM_ICON on X11): the
  // form's own or the application's, as the portable half chose; none leaves
  // the desktop's own. Default: nothing (no window icons).
  virtual void SetIcon(const IconPixels& Icon) { (void)Icon; }
  // Whether the window takes files dropped on it, reported as FilesDropped;
  // one that does not refuses the drag. Off for a new window. A backend
  // whose windowing system has no drops keeps this default: it takes none.
  virtual void AcceptFiles(bool Accept) { (void)Accept; }
};

inline FormWindow* FormWindowOf(HWND Handle) { return static_cast<FormWindow*>(Handle); }

// The pixel format the view asks for, as the backend needs it.
struct PixelFormat {
  bool DoubleBuffer = true;
  bool Stereo = false;
  int RedBits = 8, GreenBits = 8, BlueBits = 8, AlphaBits = 0;
  int DepthBits = 16, StencilBits = 0;
  int Samples = 0;  // multisampling: at least this many samples per pixel, 0 none
  bool operator==(const PixelFormat&) const = default;
};

// The kind of rendering context asked for. Version 0.0 takes whatever the
// driver gives (a compatibility context); a version or a core profile asked
// for is a requirement: a driver that cannot meet it gives no context.
struct ContextAttributes {
  int MajorVersion = 0, MinorVersion = 0;
  bool Core = false;
  bool Debug = false;  // a debug context; its messages are the caller's to read
};

// The swap interval of a window whose driver offers no control of it.
constexpr int kNoSwapControl = -2;

// A rendering context is the HGLRC, as a window is the HWND. Destroying one
// that is current leaves none current.
struct HGLRC__ {};

class GlContext : public HGLRC__ {
public:
  virtual ~GlContext() = default;
};

// A periodic timer on the loop. Tick runs on the GUI thread about every
// Interval milliseconds while started (at 0, on each pass of the loop); a
// tick that comes due while the previous one still runs is dropped.
class LoopTimer {
public:
  virtual ~LoopTimer() = default;
  virtual void Start(unsigned IntervalMs) = 0;  // restarts the period
  virtual void Stop() = 0;
};

class Backend {
public:
  virtual ~Backend() = default;

  // "x11", "qt"...
  virtual const char* Name() const = 0;

  // Connects to the display. Without one, or with settings that cannot give
  // the program its window, writes one line naming it to stderr and ends the
  // process with exit status 1. So does a lost display at any later moment.
  virtual void Initialize() = 0;
  // Before exit: windows, contexts and timers are gone by then.
  virtual void Shutdown() = 0;
  // The program's name as the desktop shows it, for message box titles.
  virtual std::string ApplicationName() const = 0;
  // The primary screen's size, device pixels.
  virtual int ScreenWidth() const = 0;
  virtual int ScreenHeight() const = 0;
  // The monitors, the primary one among them. Default: one, the primary
  // screen, at 96 dots per inch.
  virtual std::vector<MonitorArea> Monitors() const {
    const RECT all{0, 0, ScreenWidth(), ScreenHeight()};
    return {MonitorArea{all, all, 96, true}};
  }

  // The application's icon, for the windows the portable half gives none (a
  // message box); called again on each change. Default: nothing.
  virtual void SetApplicationIcon(const IconPixels& Icon) { (void)Icon; }

  // A hidden window for a form, at At; Events receives its messages until the
  // window is destroyed, none before this returns.
  virtual std::unique_ptr<FormWindow> CreateWindow(WindowEvents& Events, const WindowPlacement& At) = 0;
  // The window whose destruction by another client ends the program with one
  // line and exit status 1: named when the main form's window is created and
  // again once Run has shown it; null before the program destroys it itself.
  virtual void WatchMainWindow(FormWindow* Window) = 0;

  // Handles events until Quit; no busy wait, no wake-up while idle. Returns
  // Quit's code.
  virtual int Run() = 0;
  // Ends Run, and any message box's loop open inside it, once the event being
  // handled returns. Called outside any loop, it ends no later Run.
  virtual void Quit(int ExitCode) = 0;
  // PostQuitMessage: Quit on a later pass of the loop, after the events
  // already waiting. Until then it stays pending, and ends the next loop that
  // runs, a message box's too.
  virtual void PostQuit(int ExitCode) = 0;
  // Drops the PostQuit calls not yet carried out.
  virtual void CancelQuit() = 0;
  // Handles the events that are waiting, then returns.
  virtual void ProcessEvents() = 0;
  // Whether a loop (Run or a message box) is running on the GUI thread.
  virtual bool InLoop() const = 0;

  virtual std::unique_ptr<LoopTimer> CreateTimer(std::function<void()> Tick) = 0;

  // A modal box owned by Owner (none: the application's), with a nested loop
  // that goes on serving the other windows' paints and timers. Type is
  // MB_OK/MB_OKCANCEL/MB_YESNO/MB_YESNOCANCEL with an MB_ICON... kind; the
  // result is IDOK, IDCANCEL, IDYES or IDNO. A box that another client
  // destroys or unmaps counts as answered with Esc.
  virtual int MessageBox(FormWindow* Owner, const std::string& Text, const std::string& Caption, UINT Type) = 0;

  // Whether the display can give OpenGL window surfaces at all.
  virtual bool OffersOpenGL() const = 0;
  // Gives the window the format (the native window takes its visual from it,
  // so it is created now at the latest); once per window. False when the
  // display has no such format.
  virtual bool SetPixelFormat(FormWindow& Window, const PixelFormat& Format) = 0;
  // A context for a window whose format is set, of the kind asked for; null
  // on failure.
  virtual std::unique_ptr<GlContext> CreateContext(FormWindow& Window, const ContextAttributes& Attributes = {}) = 0;
  // The swap interval in force for the window whose context is current, as
  // the driver reports it; kNoSwapControl where it offers no control.
  virtual int SwapInterval(FormWindow& Window) = 0;
  // 0 off, 1 each frame waits for the vertical blank, -1 adaptive (late
  // frames do not wait), for the window whose context is current. False,
  // changing nothing, where the driver offers no such control.
  virtual bool SetSwapInterval(FormWindow& Window, int Interval) = 0;
  // Makes Context current on Window for the GUI thread; (null, null) leaves
  // none current, whoever's it was. False on failure, which changes nothing.
  virtual bool MakeCurrent(FormWindow* Window, GlContext* Context) = 0;
  // The backend's own context current on the GUI thread; null when there is
  // none, or when the current one is not the backend's (a toolkit's own).
  virtual GlContext* CurrentContext() const = 0;
  // Presents the back buffer of Window, whose context must be current on it
  // (else false, and nothing happens); a window that is not on screen
  // presents nothing. Whatever the toolkit needs for the next frame (a
  // make-current, on some) is done here too.
  virtual bool SwapBuffers(FormWindow& Window) = 0;

  // The desktop's clipboard, text in UTF-8, after Initialize. The defaults,
  // for a backend whose windowing system has none, keep the text within
  // the program.
  // Puts Utf8 (valid UTF-8, checked by the caller) on the clipboard, owned
  // by the program until another client takes it; false when it cannot be
  // had.
  virtual bool SetClipboardText(const std::string& Utf8) {
    FOwnClipboard = Utf8;
    return true;
  }
  // The clipboard's text, checked to be UTF-8; none when it holds no text,
  // holds text that is not valid, or its owner does not answer within a
  // bounded time (a second, on X11).
  virtual std::optional<std::string> ClipboardText() { return FOwnClipboard; }
  // Whether the clipboard offers text, by what its owner says it offers.
  virtual bool ClipboardHasText() { return FOwnClipboard.has_value(); }
  // Empties the clipboard if the program's text is on it.
  virtual void ClearClipboard() { FOwnClipboard.reset(); }

private:
  std::optional<std::string> FOwnClipboard;
};

// The backend chosen when the application is initialised.
Backend& TheBackend();

}  // namespace orvane::platform
