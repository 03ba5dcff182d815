/*
 * Watches and drives a program from outside, as another client of the same X server. Callers hold
 * windows as plain ids: one group of functions finds them by walking the window tree, others read
 * geometry, pixels and properties, speak the window manager's side or its clients' side of the
 * protocol, or inject input through XTest. Nearly all of it goes through the calling thread's
 * shared connection, and a missing display or window mostly comes back as zero, false or empty.
 * Requests without a reply end in a flush, which only sends them, or a sync, which waits until the
 * server has handled them.
 */
#include "support/x_client.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>

#include <cctype>
#include <chrono>
#include <thread>

namespace xclient {

namespace {

// One connection per thread: some tests drive X from a helper thread while
// the program's loop runs a modal box on the main one.
Display* Connection() {
  // The initialiser runs once in a thread, so a failed open stays null there and is not retried.
  // Callers test for null before they use it.
  thread_local Display* display = XOpenDisplay(nullptr);
  return display;
}

// Xlib's default handler ends the process on a protocol error. Returning instead lets the failed
// call report through its own result.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// Windows come and go while we look: an X error then means "not there".
struct QuietErrors {
  // Scopes may nest, as in Describe, which calls AtomNames: the inner one saves and restores
  // IgnoreErrors, the outer one the handler from before. Create one only after Connection() has
  // given a display, because the destructor syncs it unchecked.
  QuietErrors() : Previous(XSetErrorHandler(IgnoreErrors)) {}
  ~QuietErrors() {
    // Errors arrive later than the requests that cause them. The sync collects those still under
    // way while they are ignored; without it they would reach the restored handler.
    XSync(Connection(), False);
    XSetErrorHandler(Previous);
  }
  int (*Previous)(Display*, XErrorEvent*);
};

// Prefers the UTF-8 _NET_WM_NAME and falls back to the older WM_NAME, which XFetchName reads.
std::string TitleOf(Display* d, Window w) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  std::string title;
  // The length is in 32-bit units, so 1024 allows 4096 bytes. Xlib returns a buffer even for a
  // property of zero length, so an empty _NET_WM_NAME gives an empty title with no fallback; an
  // absent one leaves data null and goes on to WM_NAME.
  if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) == Success &&
      data) {
    title.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
    return title;
  }
  char* name = nullptr;
  if (XFetchName(d, w, &name) && name) {
    title = name;
    XFree(name);
  }
  return title;
}

// Depth first, a window before its children, and the first match wins. An unsuitable window is
// still searched below, since a frame may hold the client that is wanted. The title is compared
// last because reading it costs further round trips.
Window Find(Display* d, Window w, const std::string& title, bool viewableOnly = true) {
  XWindowAttributes a;
  if (XGetWindowAttributes(d, w, &a) && a.c_class == InputOutput && (!viewableOnly || a.map_state == IsViewable) &&
      TitleOf(d, w) == title)
    return w;
  Window root, parent, *children = nullptr;
  unsigned int n = 0;
  // The window may have gone since its parent listed it; its branch then counts as holding no
  // match and the search continues with its siblings.
  if (!XQueryTree(d, w, &root, &parent, &children, &n)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < n && !found; ++i) found = Find(d, children[i], title, viewableOnly);
  if (children) XFree(children);
  return found;
}

// The number of zero bits below the mask's lowest set bit: 0xFF0000 gives 16, 0xFF gives 0. The
// test for a zero mask keeps the loop from running forever.
int Shift(unsigned long mask) {
  int s = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++s;
  }
  return s;
}

// A 32-bit ClientMessage about `window`, sent to `to` with the event mask.
void Send(Window to, long mask, Window window, const char* type, long a0 = 0, long a1 = 0, long a2 = 0, long a3 = 0) {
  Display* d = Connection();
  if (!d) return;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(d, type, False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = a0;
  event.xclient.data.l[1] = a1;
  event.xclient.data.l[2] = a2;
  event.xclient.data.l[3] = a3;
  // With an empty mask the server delivers to the client that created `to`, whatever it has
  // selected; with a mask, to the clients that selected one of those events on `to`. The fifth
  // data value stays 0 from the initialiser.
  XSendEvent(d, to, False, mask, &event);
  XFlush(d);
}

// To the window manager, which selects these on the root.
void SendToRoot(Window window, const char* type, long a0, long a1 = 0, long a2 = 0, long a3 = 0) {
  if (Display* d = Connection())
    Send(DefaultRootWindow(d), SubstructureRedirectMask | SubstructureNotifyMask, window, type, a0, a1, a2, a3);
}

}  // namespace

// ---- windows

bool Image::All(Pixel colour) const {
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x)
      if (!(At(x, y) == colour)) return false;
  // An image without pixels skips both loops and must not pass as being all of one colour, so an
  // Image that was never filled fails the check.
  return Width > 0 && Height > 0;
}

unsigned long FindWindow(const std::string& title) {
  Display* d = Connection();
  if (!d) return 0;
  QuietErrors quiet;
  return Find(d, DefaultRootWindow(d), title);
}

namespace {

// Override-redirect windows, such as menus and tooltips that bypass the window manager, are left
// out. The walk goes on below a match, so a titled frame and the titled client inside it are both
// listed.
void CollectTitled(Display* d, Window w, std::vector<unsigned long>& found) {
  XWindowAttributes a;
  if (XGetWindowAttributes(d, w, &a) && a.c_class == InputOutput && a.map_state == IsViewable && !a.override_redirect &&
      !TitleOf(d, w).empty())
    found.push_back(w);
  Window root, parent, *children = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &n)) return;
  for (unsigned int i = 0; i < n; ++i) CollectTitled(d, children[i], found);
  if (children) XFree(children);
}

}  // namespace

std::vector<unsigned long> TitledWindows() {
  std::vector<unsigned long> found;
  Display* d = Connection();
  if (!d) return found;
  QuietErrors quiet;
  CollectTitled(d, DefaultRootWindow(d), found);
  return found;
}

// Unlike FindWindow, this also accepts windows that are unmapped or hidden by an unmapped
// ancestor.
unsigned long FindAnyWindow(const std::string& title) {
  Display* d = Connection();
  if (!d) return 0;
  QuietErrors quiet;
  return Find(d, DefaultRootWindow(d), title, false);
}

// Looks at least once, even with ms at 0. The deadline is tested after a look and its 5 ms sleep,
// so the call can overrun by about that much.
unsigned long WaitForWindow(const std::string& title, int ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  do {
    if (const unsigned long w = FindWindow(title)) return w;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } while (std::chrono::steady_clock::now() < deadline);
  return 0;
}

// Looks at the root's direct children and no deeper, so a client that a window manager has put
// inside a frame is not found by its own class. The comparison is with the class half of WM_CLASS,
// not the instance name.
unsigned long FindWindowOfClass(const std::string& windowClass) {
  Display* d = Connection();
  if (!d) return 0;
  QuietErrors quiet;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    XClassHint hint{};
    if (XGetClassHint(d, children[i], &hint)) {
      if (hint.res_class && windowClass == hint.res_class) found = children[i];
      // Xlib allocates the two strings separately and leaves them to the caller, whether or not
      // the class matched.
      XFree(hint.res_name);
      XFree(hint.res_class);
    }
  }
  if (children) XFree(children);
  return found;
}

bool Exists(unsigned long window) {
  Display* d = Connection();
  if (!d) return false;
  QuietErrors quiet;
  XWindowAttributes a;
  return XGetWindowAttributes(d, Window(window), &a) != 0;
}

// Viewable means that the window and all its ancestors are mapped. A mapped window inside an
// unmapped frame therefore gives false, though Exists gives true.
bool Viewable(unsigned long window) {
  Display* d = Connection();
  if (!d) return false;
  QuietErrors quiet;
  XWindowAttributes a;
  return XGetWindowAttributes(d, Window(window), &a) && a.map_state == IsViewable;
}

unsigned long Root() {
  Display* d = Connection();
  return d ? DefaultRootWindow(d) : 0;
}

bool Grab(unsigned long window, Image& image) {
  Display* d = Connection();
  if (!d) return false;
  QuietErrors quiet;
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, Window(window), &a)) return false;
  // The server refuses this for a window that is not viewable or reaches past the screen's edge,
  // and also if it shrank after its size was read. The result is then null and the caller's image
  // is left as it was.
  XImage* x = XGetImage(d, Window(window), 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
  if (!x) return false;
  image.Width = a.width;
  image.Height = a.height;
  image.Rgb.resize(std::size_t(a.width) * a.height * 3);
  // The shifts come from the image's own masks, so the channel order is not assumed. With a green
  // mask of 0xFF00 the shift is 8, and pixel 0x123456 yields green 0x34.
  const int rs = Shift(x->red_mask), gs = Shift(x->green_mask), bs = Shift(x->blue_mask);
  for (int y = 0; y < a.height; ++y)
    for (int px = 0; px < a.width; ++px) {
      const unsigned long v = XGetPixel(x, px, y);
      // Rows are packed without padding, three bytes a pixel: in an image 10 wide, pixel (2, 1)
      // starts at byte (1 * 10 + 2) * 3 = 36.
      std::uint8_t* p = &image.Rgb[(std::size_t(y) * a.width + px) * 3];
      p[0] = std::uint8_t((v & x->red_mask) >> rs);
      p[1] = std::uint8_t((v & x->green_mask) >> gs);
      p[2] = std::uint8_t((v & x->blue_mask) >> bs);
    }
  XDestroyImage(x);
  return true;
}

void Origin(unsigned long window, int& x, int& y) {
  // Cleared first, so that the caller gets 0, 0 and not stale values when there is no display.
  x = y = 0;
  Display* d = Connection();
  if (!d) return;
  QuietErrors quiet;
  Window child;
  XTranslateCoordinates(d, Window(window), DefaultRootWindow(d), 0, 0, &x, &y, &child);
}

void Size(unsigned long window, int& width, int& height) {
  // A window that is gone reports 0 by 0. The size read below leaves out the window's border.
  width = height = 0;
  Display* d = Connection();
  if (!d) return;
  QuietErrors quiet;
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, Window(window), &a)) return;
  width = a.width;
  height = a.height;
}

void Focus(unsigned long window) {
  if (Display* d = Connection()) {
    QuietErrors quiet;
    // The server rejects focus for a window that is not viewable. That error comes back
    // asynchronously and is swallowed by the sync in the guard's destructor, which also sends the
    // request.
    XSetInputFocus(d, Window(window), RevertToPointerRoot, CurrentTime);
  }
}

void Resize(unsigned long window, int width, int height) {
  if (Display* d = Connection()) {
    // A window manager may intercept this and choose another size, and the flush does not wait for
    // the outcome. Poll Size to learn when the change has happened.
    XResizeWindow(d, Window(window), unsigned(width), unsigned(height));
    XFlush(d);
  }
}

void ExposeWindow(unsigned long window) {
  if (Display* d = Connection()) {
    // Zero width and height reach to the window's far edges, and the last argument asks for Expose
    // events, so the owner is told to repaint everything visible.
    XClearArea(d, Window(window), 0, 0, 0, 0, True);
    XFlush(d);
  }
}

void UnmapWindow(unsigned long window) {
  Display* d = Connection();
  if (!d) return;
  XUnmapWindow(d, Window(window));
  XSync(d, False);
}

void MapWindow(unsigned long window) {
  Display* d = Connection();
  if (!d) return;
  XMapWindow(d, Window(window));
  // The sync proves that the server has handled the request, not that the window is showing: a
  // window manager may intercept the mapping and do it later. Wait on Viewable for that.
  XSync(d, False);
}

void DestroyWindow(unsigned long window) {
  Display* d = Connection();
  if (!d) return;
  XDestroyWindow(d, Window(window));
  XSync(d, False);
}

Rect ClientRect(unsigned long window) {
  Display* d = Connection();
  if (!d) return {};
  QuietErrors quiet;
  XWindowAttributes a{};
  if (!XGetWindowAttributes(d, Window(window), &a)) return {};
  int x = 0, y = 0;
  Window child = 0;
  // The attributes' own x and y are relative to the parent. For a borderless client at (5, 25) in
  // a frame whose interior starts at (100, 100) they say 5, 25, while the translation gives 105,
  // 125.
  XTranslateCoordinates(d, Window(window), DefaultRootWindow(d), 0, 0, &x, &y, &child);
  return {x, y, a.width, a.height};
}

namespace {

// The window's outermost ancestor below the root (the window manager's frame),
// or the window itself; 0 when it is gone.
Window Outermost(Display* d, Window w) {
  for (;;) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    // A parent equal to the root ends the climb; no parent at all means that w is the root itself.
    if (parent == root || !parent) return w;
    w = parent;
  }
}

}  // namespace

Rect FrameRect(unsigned long window) {
  Display* d = Connection();
  if (!d) return {};
  QuietErrors quiet;
  const Window w = Outermost(d, Window(window));
  XWindowAttributes a{};
  if (!w || !XGetWindowAttributes(d, w, &a)) return {};
  // The outermost window's parent is the root, so x and y are already screen coordinates. Width
  // leaves out the border, which is added on both sides: 800 with a border of 1 gives 802.
  return {a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width};
}

bool PointerOver(unsigned long window) {
  Display* d = Connection();
  if (!d) return false;
  QuietErrors quiet;
  const Window root = DefaultRootWindow(d);
  Window rootReturn = 0, top = 0;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned mask = 0;
  if (!XQueryPointer(d, root, &rootReturn, &top, &rootX, &rootY, &x, &y, &mask)) return false;
  XWindowAttributes a{};
  // `top` is the root's child under the pointer. Comparing it with the window's own outermost
  // ancestor rejects a window that another top-level window covers at that point.
  if (!top || top != Outermost(d, Window(window)) || !XGetWindowAttributes(d, Window(window), &a) ||
      a.map_state != IsViewable)
    return false;
  Window child = 0;
  XTranslateCoordinates(d, root, Window(window), rootX, rootY, &x, &y, &child);
  // The far edges are outside: in a window 100 wide, x of 99 is over it and 100 is not.
  return x >= 0 && y >= 0 && x < a.width && y < a.height;
}

std::string Title(unsigned long window) {
  Display* d = Connection();
  if (!d) return {};
  QuietErrors quiet;
  return TitleOf(d, Window(window));
}

namespace {

// The 32-bit values of a property; empty when it is not there.
std::vector<long> Longs(Display* d, Window w, const char* property, Atom type = AnyPropertyType, long maxItems = 64) {
  Atom actual;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::vector<long> values;
  // Xlib hands over format 32 data as an array of long, even where long has 64 bits, hence the
  // cast. A property of another type than the one asked for comes back with a count of 0, so the
  // result is empty. Values past maxItems are cut off.
  if (XGetWindowProperty(d, w, XInternAtom(d, property, False), 0, maxItems, False, type, &actual, &format, &count,
                         &after, &data) == Success &&
      data && format == 32)
    values.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
  if (data) XFree(data);
  return values;
}

}  // namespace

std::string WindowManagerName() {
  Display* d = Connection();
  if (!d) return {};
  QuietErrors quiet;
  // By the EWMH convention this root property names a small window that the manager owns, and that
  // window's title is the manager's name. It is lowercased so that callers need not care about
  // case.
  const std::vector<long> check = Longs(d, DefaultRootWindow(d), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1);
  if (check.empty()) return {};
  std::string name = TitleOf(d, Window(check[0]));
  for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

std::vector<std::string> AtomNames(unsigned long window, const std::string& property) {
  std::vector<std::string> names;
  Display* d = Connection();
  if (!d) return names;
  QuietErrors quiet;
  for (long atom : Longs(d, Window(window), property.c_str(), XA_ATOM)) {
    char* name = XGetAtomName(d, Atom(atom));
    // An atom that cannot be named still takes a place, so the names stay in step with the
    // property's values.
    names.push_back(name ? name : "");
    if (name) XFree(name);
  }
  return names;
}

std::vector<std::uint32_t> Cardinals(unsigned long window, const std::string& property) {
  Display* d = Connection();
  if (!d) return {};
  QuietErrors quiet;
  // Each 32-bit value comes in a long of the client's.
  std::vector<std::uint32_t> values;
  // The large limit replaces the default of 64 items, which would cut long arrays short. The cast
  // keeps the low 32 bits: a long of -1 becomes 0xFFFFFFFF.
  for (long value : Longs(d, Window(window), property.c_str(), XA_CARDINAL, 1L << 24))
    values.push_back(std::uint32_t(value));
  return values;
}

unsigned long TransientFor(unsigned long window) {
  Display* d = Connection();
  if (!d) return 0;
  QuietErrors quiet;
  Window owner = 0;
  return XGetTransientForHint(d, Window(window), &owner) ? owner : 0;
}

// The result need not be a window: the server may report None (0) or PointerRoot (1).
unsigned long FocusedClient() {
  Display* d = Connection();
  if (!d) return 0;
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(d, &focus, &revert);
  return focus;
}

int Depth(unsigned long window) {
  Display* d = Connection();
  if (!d) return 0;
  QuietErrors quiet;
  XWindowAttributes a{};
  return XGetWindowAttributes(d, Window(window), &a) ? a.depth : 0;
}

unsigned PixelAt(unsigned long window, int x, int y) {
  Display* d = Connection();
  if (!d) return 0xFFFFFFFF;
  QuietErrors quiet;
  XImage* image = XGetImage(d, Window(window), x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0xFFFFFFFF;
  const unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  // Keeping 24 bits drops any alpha byte and makes 0xFFFFFFFF, returned on failure, distinct from
  // every real pixel.
  return unsigned(pixel & 0xFFFFFF);
}

namespace {

std::string Joined(const std::vector<long>& values) {
  std::string s;
  for (long v : values) s += (s.empty() ? "" : ",") + std::to_string(v);
  return s.empty() ? "none" : s;
}

}  // namespace

// One line of text on what may keep a window from showing or receiving input. The values come from
// separate round trips, so the state can change between them.
std::string Describe(unsigned long window) {
  Display* d = Connection();
  if (!d) return "no display";
  QuietErrors quiet;
  const Window w = Window(window), root = DefaultRootWindow(d);
  auto mapState = [d](Window of) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d, of, &a)) return std::string("gone");
    return std::string(a.map_state == IsViewable ? "viewable" : a.map_state == IsUnmapped ? "unmapped" : "unviewable");
  };
  // Outermost gives 0 for a window that is gone; the window itself then stands in, and both are
  // described as "gone".
  const Window frame = Outermost(d, w) ? Outermost(d, w) : w;
  std::string s = "window " + mapState(w) + ", frame " + mapState(frame);
  s += "; WM_STATE " + Joined(Longs(d, w, "WM_STATE"));
  std::string states;
  for (const std::string& name : AtomNames(window, "_NET_WM_STATE"))
    states += " " + (name.rfind("_NET_WM_STATE_", 0) == 0 ? name.substr(14) : name);
  s += "; _NET_WM_STATE" + (states.empty() ? std::string(" none") : states);
  s += "; desktop " + Joined(Longs(d, w, "_NET_WM_DESKTOP")) + " of current " +
       Joined(Longs(d, root, "_NET_CURRENT_DESKTOP"));
  s += "; showing desktop " + Joined(Longs(d, root, "_NET_SHOWING_DESKTOP"));
  s += "; user time " + Joined(Longs(d, w, "_NET_WM_USER_TIME"));
  XWMHints* hints = XGetWMHints(d, w);
  s += std::string("; input hint ") +
       (hints && (hints->flags & InputHint) ? (hints->input ? "true" : "false") : "unset");
  if (hints) XFree(hints);
  const std::vector<long> active = Longs(d, root, "_NET_ACTIVE_WINDOW");
  s += "; active " + (active.empty() || !active[0] ? std::string("none") : "'" + TitleOf(d, Window(active[0])) + "'");
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(d, &focus, &revert);
  // None (0) and PointerRoot (1) are not windows and have no title, so they are printed as
  // numbers.
  s += "; focus " + (focus > PointerRoot ? "'" + TitleOf(d, focus) + "'" : std::to_string(focus));
  s += "; keyboard ";
  s += KeyboardGrabbedElsewhere() ? "grabbed elsewhere" : "free";
  // The way to learn of another client's grab is to try one. A successful try is released at once,
  // or the probe itself would keep the pointer from the program.
  const int pointer = XGrabPointer(d, root, False, 0, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
  if (pointer == GrabSuccess) XUngrabPointer(d, CurrentTime);
  s += pointer == AlreadyGrabbed ? ", pointer grabbed elsewhere" : ", pointer free";
  char keys[32];
  XQueryKeymap(d, keys);
  std::string down;
  // The map has one bit for each keycode, and X keycodes start at 8. Code 38, for example, is bit
  // 6 of byte 4.
  for (int code = 8; code < 256; ++code)
    if (keys[code / 8] & (1 << (code % 8))) {
      const char* name = XKeysymToString(XkbKeycodeToKeysym(d, KeyCode(code), 0, 0));
      down += " " + std::string(name ? name : std::to_string(code));
    }
  s += "; keys down" + (down.empty() ? std::string(" none") : down);
  return s;
}

// ---- the window manager

void SendToOwner(unsigned long window, const std::string& type) {
  Send(Window(window), NoEventMask, Window(window), type.c_str());
}

void SendConfigure(unsigned long window, int width, int height) {
  Display* d = Connection();
  if (!d) return;
  XEvent e{};
  e.xconfigure.type = ConfigureNotify;
  e.xconfigure.event = e.xconfigure.window = Window(window);
  e.xconfigure.width = width;
  e.xconfigure.height = height;
  // This only tells the client of a size; the window itself is not resized. It reaches clients
  // that selected StructureNotify on the window, with a position of 0, 0.
  XSendEvent(d, Window(window), False, StructureNotifyMask, &e);
  XSync(d, False);
}

void SetProperty32(unsigned long window, const std::string& property, const std::string& type,
                   const std::vector<long>& values) {
  Display* d = Connection();
  if (!d) return;
  // Format 32 data is passed as longs, which is why the values are a vector of long, and the count
  // is in items, not bytes. An empty vector leaves the property present with no values.
  XChangeProperty(d, Window(window), XInternAtom(d, property.c_str(), False), XInternAtom(d, type.c_str(), False), 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(values.data()), int(values.size()));
  XSync(d, False);
}

namespace {
// Nonzero from the first PretendWindowManager until EndPretendedWindowManager, and reused by calls
// in between.
Window gPretendedCheck = 0;
}

void PretendWindowManager(const std::vector<std::string>& supported) {
  Display* d = Connection();
  if (!d) return;
  const Window root = DefaultRootWindow(d);
  // Created off screen and not mapped, since it exists only to carry a property.
  if (!gPretendedCheck) gPretendedCheck = XCreateSimpleWindow(d, root, -10, -10, 1, 1, 0, 0, 0);
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  // Clients check that the root's property leads to a window whose own property names itself,
  // which tells a live manager from a leftover. Both are therefore set to the same id.
  for (const Window w : {root, gPretendedCheck})
    XChangeProperty(d, w, check, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&gPretendedCheck), 1);
  std::vector<Atom> atoms;
  for (const std::string& name : supported) atoms.push_back(XInternAtom(d, name.c_str(), False));
  XChangeProperty(d, root, XInternAtom(d, "_NET_SUPPORTED", False), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(atoms.data()), int(atoms.size()));
  XSync(d, False);
}

void EndPretendedWindowManager() {
  Display* d = Connection();
  if (!d || !gPretendedCheck) return;
  const Window root = DefaultRootWindow(d);
  // The root's properties go before the window does, so the root does not point at a destroyed
  // window. Whatever another manager had stored in them is not put back.
  XDeleteProperty(d, root, XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False));
  XDeleteProperty(d, root, XInternAtom(d, "_NET_SUPPORTED", False));
  XDestroyWindow(d, gPretendedCheck);
  gPretendedCheck = 0;
  XSync(d, False);
}

// Asks the program itself, which may decline or show a question first. WmClose makes the request
// to the window manager instead.
void RequestClose(unsigned long window) {
  if (Display* d = Connection())
    Send(Window(window), NoEventMask, Window(window), "WM_PROTOCOLS", long(XInternAtom(d, "WM_DELETE_WINDOW", False)),
         CurrentTime);
}

void WmMaximize(unsigned long window, bool on) {
  Display* d = Connection();
  if (!d) return;
  // _NET_WM_STATE_ADD or _REMOVE, both directions, from an application (1).
  SendToRoot(window, "_NET_WM_STATE", on ? 1 : 0, long(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False)),
             long(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False)), 1);
}

void WmIconify(unsigned long window) { SendToRoot(window, "WM_CHANGE_STATE", IconicState); }

// As a pager (source 2): openbox grants it whatever the focus rules say.
void WmActivate(unsigned long window) { SendToRoot(window, "_NET_ACTIVE_WINDOW", 2, CurrentTime); }

// -1 stands for no display or no such property, because 0 is the first desktop.
long CurrentDesktop() {
  Display* d = Connection();
  if (!d) return -1;
  const std::vector<long> values = Longs(d, DefaultRootWindow(d), "_NET_CURRENT_DESKTOP");
  return values.empty() ? -1 : values[0];
}

long DesktopOf(unsigned long window) {
  Display* d = Connection();
  if (!d) return -1;
  QuietErrors quiet;
  const std::vector<long> values = Longs(d, Window(window), "_NET_WM_DESKTOP");
  return values.empty() ? -1 : values[0];
}

void WmGoToDesktop(long desktop) {
  SendToRoot(DefaultRootWindow(Connection()), "_NET_CURRENT_DESKTOP", desktop, CurrentTime);
}

// ---- real input

void MoveTo(int screenX, int screenY) {
  if (Display* d = Connection()) {
    // XTest input passes through the server as a device's would, grabs and focus included, unlike
    // an event from XSendEvent. Screen -1 means the one the pointer is on.
    XTestFakeMotionEvent(d, -1, screenX, screenY, CurrentTime);
    XFlush(d);
  }
}

// A press holds the button down on the server until a matching call with down false.
void Button(int button, bool down) {
  if (Display* d = Connection()) {
    XTestFakeButtonEvent(d, unsigned(button), down ? True : False, CurrentTime);
    XFlush(d);
  }
}

bool Key(const std::string& keysym, bool down) {
  Display* d = Connection();
  if (!d) return false;
  const KeySym sym = XStringToKeysym(keysym.c_str());
  // Only a keycode is sent, so the shift level is not chosen here: "A" and "a" press the same key,
  // and Shift has to be held separately. An unknown name or one missing from the keymap sends
  // nothing and returns false.
  const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
  if (!code) return false;
  XTestFakeKeyEvent(d, code, down ? True : False, CurrentTime);
  XFlush(d);
  return true;
}

bool Tap(const std::string& keysym, const std::vector<std::string>& modifiers) {
  bool ok = true;
  // Key stands before `&& ok` so that it runs even after an earlier failure. That matters most for
  // the releases: a key left pressed would affect later input. Modifiers come up in the reverse of
  // the order they went down.
  for (const std::string& m : modifiers) ok = Key(m, true) && ok;
  ok = Key(keysym, true) && ok;
  ok = Key(keysym, false) && ok;
  for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m) ok = Key(*m, false) && ok;
  return ok;
}

void KeyByCode(int code, bool down) {
  if (Display* d = Connection()) {
    XTestFakeKeyEvent(d, unsigned(code), down ? True : False, CurrentTime);
    XFlush(d);
  }
}

// Lookups on a connection of their own: the shared one never reads events, so
// its copy of the keymap stays as it was when it opened.
int KeycodeOf(const std::string& keysym) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 0;
  const KeySym sym = XStringToKeysym(keysym.c_str());
  // 0 can mean "no key" because X keycodes start at 8.
  const int code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
  XCloseDisplay(d);
  return code;
}

std::string KeysymNameAt(int code, int group) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return "";
  const KeySym sym = XkbKeycodeToKeysym(d, ::KeyCode(code), group, 0);
  const char* name = sym == NoSymbol ? nullptr : XKeysymToString(sym);
  std::string result = name ? name : "";
  XCloseDisplay(d);
  return result;
}

// Presses the key that already gives the character, or else lends it to an unused keycode for one
// stroke. `arrived` is called once, after the stroke is sent, and its answer is returned; it is
// not called if there is no display or no usable key. The euro sign, U+20AC, becomes keysym
// 0x010020AC.
bool TypeCharacter(char32_t c, const std::function<bool()>& arrived) {
  Display* d = Connection();
  if (!d) return false;
  // Latin-1 has keysyms of its own numbers, everything else Unicode's.
  const KeySym sym = c < 0x100 ? KeySym(c) : KeySym(0x01000000 + c);
  // The keymap as it is now, read on a connection of its own (see KeycodeOf).
  int code = 0, level = 0, spare = 0;
  if (Display* look = XOpenDisplay(nullptr)) {
    // The active layout group decides which characters the keys give, so only that group is
    // searched, unshifted level first.
    XkbStateRec state{};
    XkbGetState(look, XkbUseCoreKbd, &state);
    int minCode = 0, maxCode = 0;
    XDisplayKeycodes(look, &minCode, &maxCode);
    for (int k = minCode; k <= maxCode && !code; ++k) {
      for (int l : {0, 1})
        if (!code && XkbKeycodeToKeysym(look, KeyCode(k), state.group, l) == sym) code = k, level = l;
      // A keycode with no keysym at its first position can be borrowed without taking a character
      // from a real key.
      if (!spare && XkbKeycodeToKeysym(look, KeyCode(k), 0, 0) == NoSymbol) spare = k;
    }
    XCloseDisplay(look);
  }
  if (code) {
    const KeyCode shift = XKeysymToKeycode(d, XStringToKeysym("Shift_L"));
    // Level 1 is the shifted one, so Shift is held around the stroke. For "A" on a US layout, the
    // key of "a" matches at level 1.
    if (level) XTestFakeKeyEvent(d, shift, True, CurrentTime);
    XTestFakeKeyEvent(d, unsigned(code), True, CurrentTime);
    XTestFakeKeyEvent(d, unsigned(code), False, CurrentTime);
    if (level) XTestFakeKeyEvent(d, shift, False, CurrentTime);
    XSync(d, False);
    return arrived();
  }
  if (!spare) return false;
  // Both levels get the same keysym, so a held Shift does not change the character.
  KeySym mapped[2] = {sym, sym};
  XChangeKeyboardMapping(d, spare, 2, mapped, 1);
  XSync(d, False);
  XTestFakeKeyEvent(d, unsigned(spare), True, CurrentTime);
  XTestFakeKeyEvent(d, unsigned(spare), False, CurrentTime);
  XSync(d, False);
  // The receiving program looks the keycode up when it handles the event, so the mapping has to
  // stay until the character has arrived. Clearing it sooner could turn the stroke into nothing.
  const bool came = arrived();
  KeySym none[2] = {NoSymbol, NoSymbol};
  XChangeKeyboardMapping(d, spare, 2, none, 1);
  XSync(d, False);
  return came;
}

void LockGroup(int group) {
  if (Display* d = Connection()) {
    // This changes the layout for the whole server and lasts after the call, so a caller that
    // needs the old group must lock it again.
    XkbLockGroup(d, XkbUseCoreKbd, unsigned(group));
    XSync(d, False);
  }
}

bool KeyboardGrabbedElsewhere() {
  Display* d = Connection();
  if (!d) return false;
  // Tries a grab to see whether another client holds one. A grab gained here is released at once,
  // and the sync below makes sure the server has done so before the caller goes on.
  const int result = XGrabKeyboard(d, DefaultRootWindow(d), False, GrabModeAsync, GrabModeAsync, CurrentTime);
  if (result == GrabSuccess) XUngrabKeyboard(d, CurrentTime);
  XSync(d, False);
  return result == AlreadyGrabbed;
}

bool AutoRepeatOn() {
  Display* d = Connection();
  if (!d) return false;
  XKeyboardState state;
  XGetKeyboardControl(d, &state);
  return state.global_auto_repeat == AutoRepeatModeOn;
}

void SetRepeat(int delayMs, int intervalMs) {
  if (Display* d = Connection()) {
    // Applies to the server's core keyboard, not to one client. A delay of 500 and an interval of
    // 20 mean half a second's wait, then 50 repeats a second.
    XkbSetAutoRepeatRate(d, XkbUseCoreKbd, unsigned(delayMs), unsigned(intervalMs));
    XSync(d, False);
  }
}

bool Connected() { return Connection() != nullptr; }

// Waits for the server to handle what this thread has sent, not for the program under test to
// react.
void Sync() {
  if (Display* d = Connection()) XSync(d, False);
}

// Sent as from a pager (source 2) with no time stamp, through the window manager.
void WmClose(unsigned long window) { SendToRoot(Window(window), "_NET_CLOSE_WINDOW", 0, 2); }

bool WmPing(unsigned long window, int ms) {
  Display* d = Connection();
  if (!d) return false;
  const Window root = DefaultRootWindow(d);
  // A window manager holds the redirect, and hears a reply sent with either
  // notify mask beside it (Qt's xcb plugin sends it with StructureNotify).
  XSelectInput(d, root, SubstructureNotifyMask | StructureNotifyMask);
  const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False), ping = XInternAtom(d, "_NET_WM_PING", False);
  // An arbitrary mark that the program must echo, by which its reply is recognised.
  const long stamp = 4242;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = Window(window);
  e.xclient.message_type = protocols;
  e.xclient.format = 32;
  e.xclient.data.l[0] = long(ping);
  e.xclient.data.l[1] = stamp;
  e.xclient.data.l[2] = long(window);
  XSendEvent(d, Window(window), False, NoEventMask, &e);
  XFlush(d);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  bool answered = false;
  while (!answered && std::chrono::steady_clock::now() < deadline) {
    // Xlib may already hold events it has read from the socket, and poll would not see those, so
    // the queue is emptied before each wait. The 5 ms limit brings the loop back to test the
    // deadline.
    while (XPending(d)) {
      XEvent got;
      XNextEvent(d, &got);
      // A reply is the same message with its window changed to the root. `|=` keeps a yes while
      // the remaining events are drained.
      answered |= got.type == ClientMessage && got.xclient.window == root && got.xclient.message_type == protocols &&
                  Atom(got.xclient.data.l[0]) == ping && got.xclient.data.l[1] == stamp;
    }
    pollfd fd{ConnectionNumber(d), POLLIN, 0};
    poll(&fd, 1, 5);
  }
  // The shared connection otherwise reads no events, so without this, root notifications would go
  // on piling up in its queue.
  XSelectInput(d, root, NoEventMask);
  return answered;
}

// The cursor on the screen at this moment, whichever window set it. The name is empty for a cursor
// without one, and the serial tells apart cursors that share a name and size.
CursorImage ShownCursor() {
  CursorImage shown;
  Display* d = Connection();
  if (!d) return shown;
  XFixesCursorImage* image = XFixesGetCursorImage(d);
  if (!image) return shown;
  shown = {image->name ? image->name : "", image->width, image->height, image->cursor_serial};
  XFree(image);
  return shown;
}

}  // namespace xclient
