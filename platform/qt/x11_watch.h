// What the X server and other X clients do to the program behind Qt's back.
// Qt reports neither a window destroyed by another client nor, reliably, the
// end of the connection: Mesa crashes on the replies it no longer gets, and Qt
// goes on drawing into windows that are gone.
#pragma once

#include <functional>
#include <memory>

class QWindow;

namespace orvane::platform {

// Just before the Qt application is created, with the start-up message
// handler in place; WatchX11 once it exists. From then on a lost connection to
// the X server, however it shows (an I/O error, Qt's own check, a crash inside
// a library that did not check its reply), ends the program at once with one
// line naming the display and exit status 1, as does the main form's window
// destroyed by another client. Off X11 and without a display nothing stays.
void PrepareX11Watch();
void WatchX11();

// The main form's window, whose destruction by another client ends the program
// as soon as the notification comes in: on Qt's reader thread when the window
// was native at the call, else when the loop handles it. Null before the
// program destroys it itself.
void WatchMainWindow(QWindow* Window);

// While it lives, OnLost runs once, from the event loop, when another client
// destroys Window's native window or unmaps it (the window manager's iconify
// does not count).
class WindowLossWatch {
public:
  WindowLossWatch(QWindow& Window, std::function<void()> OnLost);
  ~WindowLossWatch();
  WindowLossWatch(const WindowLossWatch&) = delete;
  WindowLossWatch& operator=(const WindowLossWatch&) = delete;

  struct Watched;

private:
  std::unique_ptr<Watched> FWatched;
};

}  // namespace orvane::platform
