// Real input through the X server's test extension, on a connection of our
// own: the events reach the program exactly as a user's would, through the X
// server, the window manager's focus and Qt's xcb plugin. Kept apart from
// Xlib's headers, whose macros clash with Qt's and ours.
#pragma once

#include <string>
#include <vector>

namespace xinput {

// Key by X keysym name ("1", "plus", "Return", "F1", "KP_0"); false when the
// display or the name is unknown.
bool Key(const std::string& keysym, bool down);
// Press and release the key with the given modifier keysyms held around it.
bool Tap(const std::string& keysym, const std::vector<std::string>& modifiers = {});
// Key by X key code, whatever the layout puts on it.
void KeyByCode(int code, bool down);
// The first key code that carries the keysym in the server's keymap as it is
// now (after setxkbmap too); 0 if none does.
int KeycodeOf(const std::string& keysym);
// The name of the keysym on the key's first level in the layout group; "" if none.
std::string KeysymNameAt(int code, int group = 0);
// Locks the keyboard's layout group, as a layout switcher does.
void LockGroup(int group);
void Button(int button, bool down);
void MoveTo(int screenX, int screenY);
// Whether another client (a window manager's menu, say) holds the keyboard.
bool KeyboardGrabbedElsewhere();
// Sends what is queued to the server.
void Flush();
// Asks the server to expose the whole window (an X window id).
void ExposeWindow(unsigned long window);
// Whether the X server repeats a held key.
bool AutoRepeatOn();
// The server's repeat: first repeat after delay_ms, then one every interval_ms.
void SetRepeat(int delayMs, int intervalMs);
// Client messages to the root window as a pager would send them: maximise or
// restore (_NET_WM_STATE), iconify (WM_CHANGE_STATE) and activate.
void WmMaximize(unsigned long window, bool on);
void WmIconify(unsigned long window);
void WmActivate(unsigned long window);
// Asks the window manager to resize the window's client area.
void WmResize(unsigned long window, int width, int height);
// Destroys the window, as any client may (XDestroyWindow), and waits until
// the server has done it.
void DestroyWindow(unsigned long window);

}  // namespace xinput
