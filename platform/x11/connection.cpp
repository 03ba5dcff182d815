#include "connection.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "../display_loss_end.h"
#include "../xlib_geometry_guard.h"

namespace orvane::platform::x11 {

namespace {

// Read by the signal handlers: lines formatted in advance, the socket.
const char* gLostLine = "";
const char* gCannotOpenLine = "";
const char* gDestroyedLine = "";
std::atomic<int> gFd{-1};
std::atomic<bool> gOpening{false};
std::atomic<Display*> gOwn{nullptr};

// Xlib's handlers are the process's: what the program had before stays in
// charge of its other connections.
XIOErrorHandler gPreviousIOError = nullptr;
XErrorHandler gPreviousError = nullptr;

bool Ours(Display* display) { return display == gOwn.load() || gOpening.load(); }

int OnIOError(Display* display) {
  if (!Ours(display) && gPreviousIOError) return gPreviousIOError(display);
  EndWith(gLostLine);
}

// Requests on windows another client destroyed (a box, a window the program
// has not yet heard is gone) fail; that is no reason to end, and Xlib's
// default handler would print and exit.
int OnError(Display* display, XErrorEvent* error) {
  if (!Ours(display) && gPreviousError) return gPreviousError(display, error);
  return 0;
}

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGPIPE};

// Mesa's GLX does not check every reply, and a reply that never comes is a
// null pointer; a write to the server's socket after it has gone is SIGPIPE.
// Either, once the display is lost, is the lost display.
void EndOnLostDisplay(int signal) {
  if (gOpening.load() && signal == SIGPIPE) EndWith(gCannotOpenLine);
  if (HungUp(gFd.load(), signal == SIGPIPE ? 0 : 200)) EndWith(gLostLine);
}

}  // namespace

const char* ProgramName() { return program_invocation_short_name; }

void Connection::Open() {
  const char* display = std::getenv("DISPLAY");
  const char* name = ProgramName();
  if (!display || !*display) {
    gCannotOpenLine = KeptLine("%s: no display: DISPLAY is not set\n", name);
    EndWith(gCannotOpenLine);
  }
  gCannotOpenLine = KeptLine("%s: cannot open display \"%s\"\n", name, display);
  gLostLine = KeptLine("%s: lost the connection to display \"%s\"\n", name, display);
  gDestroyedLine = KeptLine("%s: another program destroyed the window\n", name);

  CatchFatalSignals(kFatalSignals, EndOnLostDisplay);
  const XIOErrorHandler previousIOError = XSetIOErrorHandler(OnIOError);
  if (previousIOError != OnIOError) gPreviousIOError = previousIOError;
  const XErrorHandler previousError = XSetErrorHandler(OnError);
  if (previousError != OnError) gPreviousError = previousError;
  gOpening.store(true);
  Dpy = XOpenDisplay(display);
  gOwn.store(Dpy);
  gOpening.store(false);
  if (!Dpy) EndWith(gCannotOpenLine);
  Fd = ConnectionNumber(Dpy);
  gFd.store(Fd);
  Screen = DefaultScreen(Dpy);
  Root = RootWindow(Dpy, Screen);
  // Mesa reads the results of a failed XGetGeometry: see the guard.
  GuardGeometryQueriesOn(Dpy);
  if (!GeometryGuardBound()) WarnOfUnboundGuards("XGetGeometry");

  const char* names[] = {"WM_PROTOCOLS",
                         "WM_DELETE_WINDOW",
                         "WM_STATE",
                         "WM_CHANGE_STATE",
                         "UTF8_STRING",
                         "_NET_WM_NAME",
                         "_NET_WM_ICON",
                         "_NET_WM_PING",
                         "_NET_WM_PID",
                         "_NET_WM_STATE",
                         "_NET_WM_STATE_MAXIMIZED_VERT",
                         "_NET_WM_STATE_MAXIMIZED_HORZ",
                         "_NET_WM_STATE_HIDDEN",
                         "_NET_WM_STATE_MODAL",
                         "_NET_WM_WINDOW_TYPE",
                         "_NET_WM_WINDOW_TYPE_DIALOG",
                         "_NET_FRAME_EXTENTS",
                         "_NET_REQUEST_FRAME_EXTENTS",
                         "_NET_SUPPORTED",
                         "_NET_SUPPORTING_WM_CHECK",
                         "_NET_ACTIVE_WINDOW",
                         "_NET_WM_STATE_FULLSCREEN",
                         "_MOTIF_WM_HINTS"};
  static_assert(sizeof(Atoms) == sizeof(Atom) * std::size(names));
  XInternAtoms(Dpy, const_cast<char**>(names), int(std::size(names)), False, reinterpret_cast<Atom*>(&A));
}

void Connection::Close() {
  if (!Dpy) return;
  GuardGeometryQueriesOn(nullptr);
  gFd.store(-1);
  XCloseDisplay(Dpy);
  gOwn.store(nullptr);
  // The program's own handlers back, unless it has set others since.
  const XIOErrorHandler currentIOError = XSetIOErrorHandler(gPreviousIOError);
  if (currentIOError != OnIOError) XSetIOErrorHandler(currentIOError);
  const XErrorHandler currentError = XSetErrorHandler(gPreviousError);
  if (currentError != OnError) XSetErrorHandler(currentError);
  Dpy = nullptr;
  Fd = -1;
  ReleaseFatalSignals();
}

Window Connection::RunningWindowManager() const {
  // The window a WINDOW property names, or 0.
  const auto named = [this](Window Of) {
    const std::vector<long> ids = Property32(Of, A.NetSupportingWmCheck, XA_WINDOW, 1);
    return ids.size() == 1 ? Window(ids[0]) : Window(0);
  };
  const Window check = named(Root);
  return check && named(check) == check ? check : 0;
}

std::vector<long> Connection::Property32(Window Of, Atom Property, Atom Type, long MaxItems) const {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<long> items;
  // Xlib hands 32-bit items over as longs.
  if (XGetWindowProperty(Dpy, Of, Property, 0, MaxItems, False, Type, &type, &format, &count, &after, &data) ==
          Success &&
      type == Type && format == 32 && data) {
    const auto* values = reinterpret_cast<const long*>(data);
    items.assign(values, values + count);
  }
  if (data) XFree(data);
  return items;
}

void Connection::SetIcon(Window Of, const std::vector<long>& Icon) const {
  // The request's own 6 words, then the data.
  const long largest = XExtendedMaxRequestSize(Dpy) ? XExtendedMaxRequestSize(Dpy) : XMaxRequestSize(Dpy);
  if (Icon.empty() || long(Icon.size()) > largest - 6)
    XDeleteProperty(Dpy, Of, A.NetWmIcon);
  else
    XChangeProperty(Dpy, Of, A.NetWmIcon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(Icon.data()), int(Icon.size()));
}

bool Connection::WindowManagerSupports(Atom What) const {
  if (!RunningWindowManager()) return false;
  const std::vector<long> atoms = Property32(Root, A.NetSupported, XA_ATOM, 4096);
  return std::find(atoms.begin(), atoms.end(), long(What)) != atoms.end();
}

std::optional<long> Connection::WmStateOf(Window Of) const {
  const std::vector<long> state = Property32(Of, A.WmState, A.WmState, 2);
  return state.empty() ? std::nullopt : std::optional<long>(state[0]);
}

bool Connection::WindowManagerRedirects() const {
  XWindowAttributes root{};
  return XGetWindowAttributes(Dpy, Root, &root) && (root.all_event_masks & SubstructureRedirectMask);
}

bool Connection::Iconic(Window Of) const {
  constexpr long kIconicState = 3;
  return WmStateOf(Of) == kIconicState && WindowManagerRedirects();
}

void EndWithDestroyedWindow() { EndWith(gDestroyedLine); }
void EndWithLostDisplay() { EndWith(gLostLine); }

}  // namespace orvane::platform::x11
