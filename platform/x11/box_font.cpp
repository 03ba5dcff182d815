/*
 * Opens the box's two Xft fonts on the connection's display and closes them there, so it must be
 * destroyed before that display is closed; Width measures text for the box's layout and drawing.
 */
#include "box_font.h"

namespace orvane::platform::x11 {

BoxFont::BoxFont(const Connection& X) : Dpy(X.Dpy) {
  Text = XftFontOpenName(Dpy, X.Screen, "sans-serif:size=10");
  Sign = XftFontOpenName(Dpy, X.Screen, "sans-serif:bold:pixelsize=22");
}

BoxFont::~BoxFont() {
  if (Text) XftFontClose(Dpy, Text);
  if (Sign) XftFontClose(Dpy, Sign);
}

int BoxFont::Width(const std::string& Utf8) const {
  if (!Text || Utf8.empty()) return 0;
  XGlyphInfo extents{};
  XftTextExtentsUtf8(Dpy, Text, reinterpret_cast<const FcChar8*>(Utf8.data()), int(Utf8.size()), &extents);
  return extents.xOff;
}

}  // namespace orvane::platform::x11
