// The X server as the tests see it, as another client on a connection of its
// own: windows found by title and read back, requests to the window manager
// as a pager sends them, and real input through the test extension, which
// reaches the program exactly as a user's would (through the X server, the
// window manager's focus and the toolkit). Kept apart from Xlib's headers,
// whose macros clash with Qt's and ours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace xclient {

// ---- windows

struct Pixel {
  int R = 0, G = 0, B = 0;
  bool operator==(const Pixel&) const = default;
};

// RGB rows of a window as the X server holds them, top row first.
struct Image {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Rgb;
  Pixel At(int x, int y) const {
    const std::uint8_t* p = &Rgb[(std::size_t(y) * Width + x) * 3];
    return {p[0], p[1], p[2]};
  }
  // Whether every pixel is the colour.
  bool All(Pixel colour) const;
  bool operator==(const Image&) const = default;
};

// The viewable window titled exactly Title (WM_NAME or _NET_WM_NAME); 0 when
// there is none.
unsigned long FindWindow(const std::string& title);
// The top-level window of that WM_CLASS class; 0 when there is none.
unsigned long FindWindowOfClass(const std::string& windowClass);
// Every viewable window with a title that is not override-redirect (a
// window manager's own, a menu), in stacking order.
std::vector<unsigned long> TitledWindows();
// The window titled Title whether mapped or not (iconified, withdrawn).
unsigned long FindAnyWindow(const std::string& title);
// Waits up to ms for FindWindow to find it; 0 when it did not.
unsigned long WaitForWindow(const std::string& title, int ms);
// Whether the window exists, and whether it is mapped.
bool Exists(unsigned long window);
bool Viewable(unsigned long window);
// The root window: Grab of it is the screen as shown.
unsigned long Root();
// The window's contents; false when it cannot be read.
bool Grab(unsigned long window, Image& image);
// The window's client origin on the screen, and its size; 0 when it is gone.
void Origin(unsigned long window, int& x, int& y);
void Size(unsigned long window, int& width, int& height);
// Gives the window the input focus directly (no window manager needed).
void Focus(unsigned long window);
// Resizes the window's client area, as any client may; a window manager
// takes it as a request.
void Resize(unsigned long window, int width, int height);
// Asks the server to expose the whole window.
void ExposeWindow(unsigned long window);
// Unmaps or maps the window, as any client may (XUnmapWindow, XMapWindow),
// and waits until the server has handled the request. A window manager takes
// an unmapped window for withdrawn, and a map of it as a new window's.
void UnmapWindow(unsigned long window);
void MapWindow(unsigned long window);
// Destroys the window, as any client may (XDestroyWindow), and waits until
// the server has done it.
void DestroyWindow(unsigned long window);

struct Rect {
  int X = 0, Y = 0, Width = 0, Height = 0;
  bool operator==(const Rect&) const = default;
};
// The window's own area in root coordinates.
Rect ClientRect(unsigned long window);
// The area of its outermost ancestor below the root: the window manager's
// frame, or the window itself without one.
Rect FrameRect(unsigned long window);
std::string Title(unsigned long window);
// Whether a press where the pointer is now lands in the window's own area:
// the window is viewable, its frame is the top one there and the pointer is
// inside it, not on the frame, another window or the desktop.
bool PointerOver(unsigned long window);
// The running window manager's name (_NET_SUPPORTING_WM_CHECK), in lower
// case: "openbox", "fluxbox", "icewm"; empty without one.
std::string WindowManagerName();
// The names of the atoms in an ATOM property.
std::vector<std::string> AtomNames(unsigned long window, const std::string& property);
// A CARDINAL property whole (_NET_WM_ICON: width, height, then 0xAARRGGBB
// pixels); empty when it is not there.
std::vector<std::uint32_t> Cardinals(unsigned long window, const std::string& property);
unsigned long TransientFor(unsigned long window);
// The window that has the keyboard focus.
unsigned long FocusedClient();
int Depth(unsigned long window);
// The pixel at (x, y) as the server has it, 0xRRGGBB; all ones when unreadable.
unsigned PixelAt(unsigned long window, int x, int y);

// What the server and the window manager hold about a top-level window, on
// one line: for a report when it is not where a test expects it.
std::string Describe(unsigned long window);

// A ClientMessage of that type, without data, to the client that created
// the window (no event mask: the server hands it to that client alone).
void SendToOwner(unsigned long window, const std::string& type);

// ---- a careless or hostile peer

// A synthetic ConfigureNotify of that size at (0, 0), sent to the window's
// owner (XSendEvent, StructureNotify), as any client may send one.
void SendConfigure(unsigned long window, int width, int height);
// Sets a 32-bit property of that type on the window: CARDINAL for
// _NET_FRAME_EXTENTS, WM_STATE for WM_STATE (the window manager's alone).
void SetProperty32(unsigned long window, const std::string& property, const std::string& type,
                   const std::vector<long>& values);
// Says on the root that a window manager runs and supports these _NET atoms
// (_NET_SUPPORTING_WM_CHECK, _NET_SUPPORTED) without managing anything; false
// ends the pretence.
void PretendWindowManager(const std::vector<std::string>& supported);
void EndPretendedWindowManager();

// ---- the window manager, as a pager asks it

// The close request (WM_DELETE_WINDOW), sent to the window itself.
void RequestClose(unsigned long window);
// Client messages to the root window: maximise or restore (_NET_WM_STATE),
// iconify (WM_CHANGE_STATE) and activate.
void WmMaximize(unsigned long window, bool on);
void WmIconify(unsigned long window);
void WmActivate(unsigned long window);
// The desktop the window manager shows (_NET_CURRENT_DESKTOP), the one the
// window is on (_NET_WM_DESKTOP); -1 when not told. A switch a pager asks for.
long CurrentDesktop();
long DesktopOf(unsigned long window);
void WmGoToDesktop(long desktop);
// The close a pager asks for (_NET_CLOSE_WINDOW).
void WmClose(unsigned long window);
// Pings as a window manager does (_NET_WM_PING): whether the answer came to
// the root within ms.
bool WmPing(unsigned long window, int ms);

// ---- real input

// The pointer to a screen position, buttons (1 left, 2 middle, 3 right, 4 and
// 5 the wheel).
void MoveTo(int screenX, int screenY);
void Button(int button, bool down);
// Key by X keysym name ("1", "plus", "Return", "F1", "KP_0", "Shift_L");
// false when the display or the name is unknown.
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
// A character typed as an input tool types it: on the layout's key that has
// it (with Shift where it is the key's second level), else on a spare key
// code mapped to its keysym. A client reads a key's symbol from the server's
// keymap after the event, so the spare mapping stays until `arrived` (which
// waits, pumping the program, until the character came) returns; false when
// it did not come or nothing could carry it.
bool TypeCharacter(char32_t c, const std::function<bool()>& arrived);
// Locks the keyboard's layout group, as a layout switcher does.
void LockGroup(int group);
// Whether another client (a window manager's menu, say) holds the keyboard.
bool KeyboardGrabbedElsewhere();
// Whether the X server repeats a held key.
bool AutoRepeatOn();
// The server's repeat: first repeat after delay_ms, then one every interval_ms.
void SetRepeat(int delayMs, int intervalMs);

// The pointer's cursor as the server shows it now (XFixes): its name where
// the client that made it named it (libXcursor names a theme's), and its size.
struct CursorImage {
  std::string Name;
  int Width = 0, Height = 0;
  unsigned long Serial = 0;
};
CursorImage ShownCursor();

// Whether the connection to the server ($DISPLAY) is open.
bool Connected();
// Waits until the server has handled everything sent on this connection.
void Sync();

}  // namespace xclient
