#include "support/x_client.h"

#include <X11/Xatom.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace xclient {

namespace {

Display* Connection() {
  static Display* display = XOpenDisplay(nullptr);
  return display;
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// Windows come and go while we look: an X error then means "not there".
struct QuietErrors {
  QuietErrors() : Previous(XSetErrorHandler(IgnoreErrors)) {}
  ~QuietErrors() {
    XSync(Connection(), False);
    XSetErrorHandler(Previous);
  }
  int (*Previous)(Display*, XErrorEvent*);
};

std::string TitleOf(Display* d, Window w) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  std::string title;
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

Window Find(Display* d, Window w, const std::string& title) {
  XWindowAttributes a;
  if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable && TitleOf(d, w) == title) return w;
  Window root, parent, *children = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &n)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < n && !found; ++i) found = Find(d, children[i], title);
  if (children) XFree(children);
  return found;
}

int Shift(unsigned long mask) {
  int s = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++s;
  }
  return s;
}

// A 32-bit ClientMessage about `window`, sent to `to` with the event mask.
void Send(Window to, long mask, Window window, const char* type, long a0 = 0, long a1 = 0, long a2 = 0,
          long a3 = 0) {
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
  return Width > 0 && Height > 0;
}

unsigned long FindWindow(const std::string& title) {
  Display* d = Connection();
  if (!d) return 0;
  QuietErrors quiet;
  return Find(d, DefaultRootWindow(d), title);
}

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

bool Viewable(unsigned long window) {
  Display* d = Connection();
  if (!d) return false;
  QuietErrors quiet;
  XWindowAttributes a;
  return XGetWindowAttributes(d, Window(window), &a) && a.map_state == IsViewable;
}

bool Grab(unsigned long window, Image& image) {
  Display* d = Connection();
  if (!d) return false;
  QuietErrors quiet;
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, Window(window), &a)) return false;
  XImage* x = XGetImage(d, Window(window), 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
  if (!x) return false;
  image.Width = a.width;
  image.Height = a.height;
  image.Rgb.resize(std::size_t(a.width) * a.height * 3);
  const int rs = Shift(x->red_mask), gs = Shift(x->green_mask), bs = Shift(x->blue_mask);
  for (int y = 0; y < a.height; ++y)
    for (int px = 0; px < a.width; ++px) {
      const unsigned long v = XGetPixel(x, px, y);
      std::uint8_t* p = &image.Rgb[(std::size_t(y) * a.width + px) * 3];
      p[0] = std::uint8_t((v & x->red_mask) >> rs);
      p[1] = std::uint8_t((v & x->green_mask) >> gs);
      p[2] = std::uint8_t((v & x->blue_mask) >> bs);
    }
  XDestroyImage(x);
  return true;
}

void Origin(unsigned long window, int& x, int& y) {
  x = y = 0;
  Display* d = Connection();
  if (!d) return;
  QuietErrors quiet;
  Window child;
  XTranslateCoordinates(d, Window(window), DefaultRootWindow(d), 0, 0, &x, &y, &child);
}

void Size(unsigned long window, int& width, int& height) {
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
    XSetInputFocus(d, Window(window), RevertToPointerRoot, CurrentTime);
  }
}

void Resize(unsigned long window, int width, int height) {
  if (Display* d = Connection()) {
    XResizeWindow(d, Window(window), unsigned(width), unsigned(height));
    XFlush(d);
  }
}

void ExposeWindow(unsigned long window) {
  if (Display* d = Connection()) {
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
  XSync(d, False);
}

void DestroyWindow(unsigned long window) {
  Display* d = Connection();
  if (!d) return;
  XDestroyWindow(d, Window(window));
  XSync(d, False);
}

// ---- the window manager

void SendToOwner(unsigned long window, const std::string& type) {
  Send(Window(window), NoEventMask, Window(window), type.c_str());
}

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

// ---- real input

void MoveTo(int screenX, int screenY) {
  if (Display* d = Connection()) {
    XTestFakeMotionEvent(d, -1, screenX, screenY, CurrentTime);
    XFlush(d);
  }
}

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
  const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
  if (!code) return false;
  XTestFakeKeyEvent(d, code, down ? True : False, CurrentTime);
  XFlush(d);
  return true;
}

bool Tap(const std::string& keysym, const std::vector<std::string>& modifiers) {
  bool ok = true;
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

void LockGroup(int group) {
  if (Display* d = Connection()) {
    XkbLockGroup(d, XkbUseCoreKbd, unsigned(group));
    XSync(d, False);
  }
}

bool KeyboardGrabbedElsewhere() {
  Display* d = Connection();
  if (!d) return false;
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
    XkbSetAutoRepeatRate(d, XkbUseCoreKbd, unsigned(delayMs), unsigned(intervalMs));
    XSync(d, False);
  }
}

bool Connected() { return Connection() != nullptr; }

void Sync() {
  if (Display* d = Connection()) XSync(d, False);
}

}  // namespace xclient
