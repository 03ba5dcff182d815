// The connection to the X server and what the process does when it goes: one
// line naming the display on standard error and exit status 1, whether Xlib
// notices (its I/O error handler), a write to the closed socket does
// (SIGPIPE), or a library that did not check a reply crashes on it (Mesa's
// GLX during start-up). Other clients' doings that end the program (the main
// window destroyed) end it the same way, with their own line.
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <vector>

namespace orvane::platform::x11 {

// The atoms the backend uses, interned together in one round trip.
struct Atoms {
  Atom WmProtocols;
  Atom WmDeleteWindow;
  Atom WmState;
  Atom WmChangeState;
  Atom Utf8String;
  Atom NetWmName;
  Atom NetWmIcon;
  Atom NetWmPing;
  Atom NetWmPid;
  Atom NetWmState;
  Atom NetWmStateMaximizedVert;
  Atom NetWmStateMaximizedHorz;
  Atom NetWmStateHidden;
  Atom NetWmStateModal;
  Atom NetWmWindowType;
  Atom NetWmWindowTypeDialog;
  Atom NetFrameExtents;
  Atom NetRequestFrameExtents;
  Atom NetSupported;
  Atom NetSupportingWmCheck;
  Atom NetActiveWindow;
  Atom NetWmStateFullscreen;
  Atom MotifWmHints;
};

struct Connection {
  Display* Dpy = nullptr;
  int Screen = 0;
  Window Root = 0;
  int Fd = -1;
  Atoms A{};

  // Opens $DISPLAY, or ends the process with the line that says why not.
  void Open();
  void Close();

  // The window manager's check window, when one runs (a window manager that
  // has gone leaves a stale root property); 0 without.
  Window RunningWindowManager() const;
  // Whether a running window manager lists `What` in _NET_SUPPORTED.
  bool WindowManagerSupports(Atom What) const;
  // A property of 32-bit items (CARDINAL, ATOM, WINDOW...) of that type, at
  // most MaxItems of them; empty when it is not there or of another type.
  std::vector<long> Property32(Window Of, Atom Property, Atom Type, long MaxItems) const;
  // The window manager's WM_STATE of `Of`; none before it manages the window.
  std::optional<long> WmStateOf(Window Of) const;
  // Whether a window manager runs at all: some client redirects the root's
  // children (only one can), whatever properties others set.
  bool WindowManagerRedirects() const;
  // Whether the window manager has iconified `Of` (its WM_STATE). Without a
  // window manager nothing is iconic: any client may write the property, and
  // nobody would map the window again.
  bool Iconic(Window Of) const;
  // Sets `Of`'s _NET_WM_ICON to Icon (width, height, the pixels), one 32-bit
  // value in each long as Xlib takes format-32 data; none deletes it. One too
  // large for a request to this server is left out likewise.
  void SetIcon(Window Of, const std::vector<long>& Icon) const;
};

// The program's name as its lines start with it.
const char* ProgramName();

// "PROGRAM: another program destroyed the window", exit status 1.
[[noreturn]] void EndWithDestroyedWindow();
// "PROGRAM: lost the connection to display "…"", exit status 1.
[[noreturn]] void EndWithLostDisplay();

}  // namespace orvane::platform::x11
