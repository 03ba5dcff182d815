/*
 * Queries and manipulates windows through a separate Xlib connection, so the answers come from the
 * server and not from the backend's own state. Most calls install a silent error handler for their
 * duration, because a window may vanish at any moment, and then report failure as zero, false or
 * an empty value. Lookup by title walks the window tree from the root, and waiting repeats that
 * walk until the window is viewable. Requests to a window manager go through the root window,
 * while a ping goes straight to the window and its reply is awaited on the root.
 */
#include "x_client.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <chrono>
#include <thread>

namespace xclient {

namespace {

// One connection per thread: the tests drive X from helper threads while the
// backend's loop runs a box on the main one.
Display* Connection() {
  thread_local Display* display = XOpenDisplay(nullptr);
  return display;
}

// Xlib's default handler ends the process on an error such as BadWindow; returning from this one
// lets the failed call report it.
int Ignore(Display*, XErrorEvent*) { return 0; }

// The handler belongs to the whole process, not to one connection, so the previous one is kept and
// put back.
struct QuietErrors {
  QuietErrors() : Previous(XSetErrorHandler(Ignore)) {}
  ~QuietErrors() {
    // Errors arrive asynchronously. The sync brings in those of requests already made while Ignore
    // is still installed, and it also sends the buffered requests of callers such as Destroy and
    // Unmap, which do not flush themselves.
    XSync(Connection(), False);
    XSetErrorHandler(Previous);
  }
  int (*Previous)(Display*, XErrorEvent*);
};

Atom AtomNamed(const char* name) { return XInternAtom(Connection(), name, False); }

std::string StringProperty(Window w, Atom property) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string value;
  // The length is in 32-bit units, so at most 4096 bytes are read. AnyPropertyType accepts both
  // UTF8_STRING and STRING; a missing property comes back as format 0 and yields an empty string.
  if (XGetWindowProperty(Connection(), w, property, 0, 1024, False, AnyPropertyType, &type, &format, &count, &after,
                         &data) == Success &&
      data && format == 8)
    value.assign(reinterpret_cast<char*>(data), count);
  if (data) XFree(data);
  return value;
}

void SendToRoot(Window w, const char* type, long a0, long a1 = 0, long a2 = 0) {
  Display* d = Connection();
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = AtomNamed(type);
  e.xclient.format = 32;
  e.xclient.data.l[0] = a0;
  e.xclient.data.l[1] = a1;
  e.xclient.data.l[2] = a2;
  // A window manager selects these two masks on the root, so the event reaches it although the
  // message names the client window.
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XSync(d, False);
}

unsigned long Search(Window w, const std::string& title) {
  if (Title(w) == title) {
    XWindowAttributes a{};
    // An InputOnly window can carry the same title but shows nothing, so it is passed over and the
    // search goes on among its children.
    if (XGetWindowAttributes(Connection(), w, &a) && a.c_class == InputOutput) return w;
  }
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  unsigned long found = 0;
  if (XQueryTree(Connection(), w, &root, &parent, &children, &count)) {
    // XQueryTree lists children from bottom to top, so counting down visits the topmost first:
    // with three children the order is 2, 1, 0. The first match ends the loop.
    for (unsigned i = count; i-- > 0 && !found;) found = Search(children[i], title);
    if (children) XFree(children);
  }
  return found;
}

}  // namespace

unsigned long FindWindow(const std::string& Title) {
  QuietErrors quiet;
  return Search(DefaultRootWindow(Connection()), Title);
}

unsigned long WaitForWindow(const std::string& Title, int Ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
  // The body runs before the deadline is tested, so even an Ms of 0 makes one attempt.
  do {
    if (const unsigned long w = FindWindow(Title); w && Viewable(w)) return w;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } while (std::chrono::steady_clock::now() < deadline);
  return 0;
}

Rect ClientRect(unsigned long W) {
  QuietErrors quiet;
  XWindowAttributes a{};
  if (!XGetWindowAttributes(Connection(), W, &a)) return {};
  int x = 0, y = 0;
  Window child = 0;
  // The attributes give x and y relative to the parent, which may be a frame, so the window's
  // corner is translated to root coordinates instead.
  XTranslateCoordinates(Connection(), W, DefaultRootWindow(Connection()), 0, 0, &x, &y, &child);
  return {x, y, a.width, a.height};
}

Rect FrameRect(unsigned long W) {
  QuietErrors quiet;
  Window w = W;
  for (;;) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(Connection(), w, &root, &parent, &children, &count)) return {};
    if (children) XFree(children);
    // Without a window manager this holds in the first round, and W itself is measured.
    if (parent == root) break;
    w = parent;
  }
  XWindowAttributes a{};
  if (!XGetWindowAttributes(Connection(), w, &a)) return {};
  // X widths exclude the border while x and y mark its outer corner: a width of 300 with a border
  // of 2 gives 304.
  return {a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width};
}

bool Viewable(unsigned long W) {
  QuietErrors quiet;
  XWindowAttributes a{};
  // IsViewable also requires every ancestor to be mapped, so a mapped window inside an unmapped
  // frame does not count.
  return XGetWindowAttributes(Connection(), W, &a) && a.map_state == IsViewable;
}

bool Exists(unsigned long W) {
  QuietErrors quiet;
  XWindowAttributes a{};
  return XGetWindowAttributes(Connection(), W, &a);
}

std::string Title(unsigned long W) {
  std::string name = StringProperty(W, AtomNamed("_NET_WM_NAME"));
  return name.empty() ? StringProperty(W, XA_WM_NAME) : name;
}

std::vector<std::string> AtomNames(unsigned long W, const std::string& Property) {
  QuietErrors quiet;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<std::string> names;
  if (XGetWindowProperty(Connection(), W, AtomNamed(Property.c_str()), 0, 64, False, XA_ATOM, &type, &format, &count,
                         &after, &data) == Success &&
      data && format == 32)
    for (unsigned long i = 0; i < count; ++i) {
      // Xlib returns format 32 items as C longs, even where a long has 64 bits, so the data must
      // not be read as 32-bit integers.
      char* name = XGetAtomName(Connection(), Atom(reinterpret_cast<unsigned long*>(data)[i]));
      names.push_back(name ? name : "");
      if (name) XFree(name);
    }
  if (data) XFree(data);
  return names;
}

unsigned long TransientFor(unsigned long W) {
  QuietErrors quiet;
  Window owner = 0;
  return XGetTransientForHint(Connection(), W, &owner) ? owner : 0;
}

unsigned long FocusedClient() {
  QuietErrors quiet;
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(Connection(), &focus, &revert);
  return focus;
}

int Depth(unsigned long W) {
  QuietErrors quiet;
  XWindowAttributes a{};
  return XGetWindowAttributes(Connection(), W, &a) ? a.depth : 0;
}

unsigned Pixel(unsigned long W, int X, int Y) {
  QuietErrors quiet;
  XImage* image = XGetImage(Connection(), W, X, Y, 1, 1, AllPlanes, ZPixmap);
  // The result is masked to 24 bits below, so this value cannot be mistaken for a colour.
  // XGetImage fails, for instance, when the point lies outside the window.
  if (!image) return 0xFFFFFFFF;
  const unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return unsigned(pixel & 0xFFFFFF);
}

void Destroy(unsigned long W) {
  QuietErrors quiet;
  XDestroyWindow(Connection(), W);
}

void Unmap(unsigned long W) {
  QuietErrors quiet;
  XUnmapWindow(Connection(), W);
}

void AskToExpose(unsigned long W) {
  QuietErrors quiet;
  // A width and height of 0 reach to the window's far edges, and True asks the server for Expose
  // events.
  XClearArea(Connection(), W, 0, 0, 0, 0, True);
}

// The 0 is the timestamp, and 2 marks the request as coming from a pager.
void CloseByWindowManager(unsigned long W) { SendToRoot(W, "_NET_CLOSE_WINDOW", 0, 2); }

bool Ping(unsigned long W, int Ms) {
  Display* d = Connection();
  const Window root = DefaultRootWindow(d);
  // Selected before the ping is sent, so that a quick reply is not missed.
  XSelectInput(d, root, SubstructureNotifyMask);
  const Atom protocols = AtomNamed("WM_PROTOCOLS"), ping = AtomNamed("_NET_WM_PING");
  const long stamp = 4242;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = W;
  e.xclient.message_type = protocols;
  e.xclient.format = 32;
  e.xclient.data.l[0] = long(ping);
  e.xclient.data.l[1] = stamp;
  e.xclient.data.l[2] = long(W);
  // With an empty event mask, the server delivers the event to the client that created the window.
  XSendEvent(d, W, False, NoEventMask, &e);
  XFlush(d);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
  bool answered = false;
  while (!answered && std::chrono::steady_clock::now() < deadline) {
    while (XPending(d)) {
      XEvent got;
      XNextEvent(d, &got);
      // The reply is the same message with its window changed to the root. Other root events are
      // drained and ignored, and the stamp must match.
      answered |= got.type == ClientMessage && got.xclient.window == root && got.xclient.message_type == protocols &&
                  Atom(got.xclient.data.l[0]) == ping && got.xclient.data.l[1] == stamp;
    }
    pollfd fd{ConnectionNumber(d), POLLIN, 0};
    // Sleeps until data arrives, but for 5 ms at most, so the deadline is checked regularly.
    poll(&fd, 1, 5);
  }
  XSelectInput(d, root, NoEventMask);
  return answered;
}

}  // namespace xclient
