// The fonts of the message box, through Xft and fontconfig: UTF-8 text in the
// desktop's sans-serif face (Polish letters included), and a bold one for the
// icon's sign. Opened with the first box, kept for the next.
#pragma once

#include <X11/Xft/Xft.h>

#include <string>

#include "connection.h"

namespace orvane::platform::x11 {

struct BoxFont {
  explicit BoxFont(const Connection& X);
  ~BoxFont();
  BoxFont(const BoxFont&) = delete;
  BoxFont& operator=(const BoxFont&) = delete;

  // The advance of a UTF-8 line in the text face; 0 without one.
  int Width(const std::string& Utf8) const;
  int LineHeight() const { return Text ? Text->height : 16; }
  int Ascent() const { return Text ? Text->ascent : 12; }

  Display* Dpy;
  XftFont* Text = nullptr;  // null where fontconfig finds no font at all
  XftFont* Sign = nullptr;
};

}  // namespace orvane::platform::x11
