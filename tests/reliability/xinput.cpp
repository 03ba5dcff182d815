/*
 * Injects keyboard, pointer and window requests into the X server over one shared connection that
 * opens on first use. Helpers that only queue work end in XFlush, which sends without waiting,
 * while those ending in XSync return after the server has processed everything queued before.
 * Window state changes go as client messages to the root window, where the window manager picks
 * them up. Without a display, calls do nothing or return false, zero or an empty string.
 */
#include "xinput.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace xinput {

namespace {

// The static is set once, so a failed open is remembered too and later calls keep getting null.
Display* Connection() {
  static Display* display = XOpenDisplay(nullptr);
  return display;
}

void SendToRoot(Window window, const char* type, long a0, long a1 = 0, long a2 = 0, long a3 = 0) {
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
  // The substructure masks on the root are what route the message to the window manager; the
  // target window itself does not receive it.
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(d);
}

}  // namespace

bool Key(const std::string& keysym, bool down) {
  Display* d = Connection();
  if (!d) return false;
  const KeySym sym = XStringToKeysym(keysym.c_str());
  // Finds a key carrying the symbol at any shift level and adds no Shift: on a US layout "plus"
  // presses the "=" key. Key code 0 means none.
  const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
  if (!code) return false;
  XTestFakeKeyEvent(d, code, down ? True : False, CurrentTime);
  XFlush(d);
  return true;
}

// Key stands left of && so that it runs even after a failure; otherwise a modifier could stay held
// down. Control_L, Shift_L are released as Shift_L, Control_L.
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
  // Copied into a string so that the result does not depend on Xlib's storage.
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

void Button(int button, bool down) {
  if (Display* d = Connection()) {
    XTestFakeButtonEvent(d, unsigned(button), down ? True : False, CurrentTime);
    XFlush(d);
  }
}

void MoveTo(int screenX, int screenY) {
  if (Display* d = Connection()) {
    // Screen -1 means the screen the pointer is on.
    XTestFakeMotionEvent(d, -1, screenX, screenY, CurrentTime);
    XFlush(d);
  }
}

bool KeyboardGrabbedElsewhere() {
  Display* d = Connection();
  if (!d) return false;
  // Probes by trying to take the grab, and gives it back at once if that succeeds. Failures other
  // than AlreadyGrabbed count as not grabbed.
  const int result = XGrabKeyboard(d, DefaultRootWindow(d), False, GrabModeAsync, GrabModeAsync, CurrentTime);
  if (result == GrabSuccess) XUngrabKeyboard(d, CurrentTime);
  XSync(d, False);
  return result == AlreadyGrabbed;
}

void Flush() {
  if (Display* d = Connection()) XSync(d, False);
}

void ExposeWindow(unsigned long window) {
  if (Display* d = Connection()) {
    // Zero width and height reach to the window's far edges; True requests the Expose events.
    XClearArea(d, Window(window), 0, 0, 0, 0, True);
    XFlush(d);
  }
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

void WmMaximize(unsigned long window, bool on) {
  Display* d = Connection();
  if (!d) return;
  // Action 1 adds and 0 removes; one message carries both directions, so they change together.
  SendToRoot(window, "_NET_WM_STATE", on ? 1 : 0, long(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False)),
             long(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False)), 1);
}

void WmIconify(unsigned long window) { SendToRoot(window, "WM_CHANGE_STATE", IconicState); }

// As a pager (source 2): openbox grants it whatever the focus rules say.
void WmActivate(unsigned long window) { SendToRoot(window, "_NET_ACTIVE_WINDOW", 2, CurrentTime); }

void WmResize(unsigned long window, int width, int height) {
  if (Display* d = Connection()) {
    XResizeWindow(d, Window(window), unsigned(width), unsigned(height));
    XFlush(d);
  }
}

void DestroyWindow(unsigned long window) {
  Display* d = Connection();
  if (!d) return;
  XDestroyWindow(d, window);
  XSync(d, False);
}

}  // namespace xinput
