// The X server as the tests see it, on a connection of their own: windows
// found by title, their pixels, and real input through the test extension.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace xdisplay {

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
};

// The viewable window titled exactly Title (WM_NAME or _NET_WM_NAME); 0 when
// there is none.
unsigned long FindWindow(const std::string& title);
// Whether the window exists and is mapped.
bool Viewable(unsigned long window);
bool Exists(unsigned long window);
// The window's contents; false when it cannot be read.
bool Grab(unsigned long window, Image& image);
// The window's client origin on the screen.
void Origin(unsigned long window, int& x, int& y);

// Real input: the pointer to a screen position, buttons (1 left, 2 middle,
// 3 right, 4 and 5 the wheel), keys by keysym name ("a", "Escape", "Shift_L").
void MoveTo(int screenX, int screenY);
void Button(int button, bool down);
bool Key(const std::string& keysym, bool down);
void Focus(unsigned long window);
// Resizes the window, as a window manager would.
void Resize(unsigned long window, int width, int height);
// The window manager's close request (WM_DELETE_WINDOW).
void RequestClose(unsigned long window);
// Waits until the server has handled everything sent on this connection.
void Sync();

}  // namespace xdisplay
