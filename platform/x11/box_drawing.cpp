// The message box's layout and drawing: icon at the top left, the text
// beside it line by line, the buttons right-aligned in a row below.
#include <algorithm>

#include "box_font.h"
#include "display_backend.h"
#include "message_box.h"

namespace orvane::platform::x11 {

namespace {

// Sizes in pixels. Layout and DrawIcon share the margin and icon size, so the icon lands in the
// room Layout keeps for it.
constexpr int kMargin = 14;
constexpr int kIcon = 36;
constexpr int kIconGap = 14;
constexpr int kButtonMinWidth = 80;
constexpr int kButtonPadding = 24;
constexpr int kButtonGap = 8;
constexpr int kMinWidth = 200;

// Channels are 16 bits wide, as XRenderColor takes them; an 8-bit value is repeated in both bytes,
// so E1 becomes E1E1.
struct Rgb {
  unsigned short R, G, B;
};

constexpr Rgb kBackground{0xFFFF, 0xFFFF, 0xFFFF};
constexpr Rgb kButtonRest{0xE1E1, 0xE1E1, 0xE1E1};
constexpr Rgb kButtonDown{0xCCCC, 0xE4E4, 0xF7F7};
constexpr Rgb kButtonEdge{0xADAD, 0xADAD, 0xADAD};
constexpr Rgb kFocusEdge{0x0000, 0x7878, 0xD7D7};
constexpr Rgb kText{0x0000, 0x0000, 0x0000};

// An icon's colour and sign by the box's kind; no icon for none.
struct IconStyle {
  Rgb Fill;
  const char* Sign;
  Rgb SignColour;
  bool Triangle;
};

// Leaves style untouched when it returns false, so callers must test the result before using it.
bool IconOf(UINT type, IconStyle& style) {
  switch (type & 0xF0) {
    case MB_ICONINFORMATION: style = {{0x1E1E, 0x6E6E, 0xD2D2}, "i", {0xFFFF, 0xFFFF, 0xFFFF}, false}; return true;
    case MB_ICONQUESTION: style = {{0x1E1E, 0x6E6E, 0xD2D2}, "?", {0xFFFF, 0xFFFF, 0xFFFF}, false}; return true;
    case MB_ICONWARNING: style = {{0xF5F5, 0xC2C2, 0x1111}, "!", {0x0000, 0x0000, 0x0000}, true}; return true;
    case MB_ICONERROR: style = {{0xD0D0, 0x2222, 0x2222}, "\xC3\x97", {0xFFFF, 0xFFFF, 0xFFFF}, false}; return true;
    default: return false;
  }
}

// Allocates an opaque colour in the screen's default colormap; the caller gives it back with
// FreeColour.
XftColor ColourOf(Display* dpy, int screen, Rgb rgb) {
  XRenderColor render{rgb.R, rgb.G, rgb.B, 0xFFFF};
  XftColor colour{};
  XftColorAllocValue(dpy, DefaultVisual(dpy, screen), DefaultColormap(dpy, screen), &render, &colour);
  return colour;
}

void FreeColour(Display* dpy, int screen, XftColor& colour) {
  XftColorFree(dpy, DefaultVisual(dpy, screen), DefaultColormap(dpy, screen), &colour);
}

}  // namespace

// Computes the positions and sizes that Draw uses, so it has to run first and again if the text or
// buttons change. It also shortens FLines itself: lines cut here are gone from the box.
void MessageBoxWindow::Layout() {
  IconStyle icon{};
  const bool hasIcon = IconOf(FType, icon);
  const Connection& x = FBackend.X;
  const int buttonHeight = FFont.LineHeight() + 12;
  // The text is cut to what leaves the box and its buttons on the screen,
  // with room for a window manager's title bar; the last line left says so.
  constexpr int kFrameAllowance = 64;
  // The bracket is the height around the text: three margins, the 4 extra pixels above the buttons
  // and the button row. With a screen 768 high and lines of 16, the row is 28, spare is 768 - 64 -
  // 74 = 630, and 39 lines fit.
  const int spare = DisplayHeight(x.Dpy, x.Screen) - kFrameAllowance - (3 * kMargin + 4 + buttonHeight);
  const std::size_t fits = std::size_t(std::max(1, spare / std::max(1, FFont.LineHeight())));
  if (FLines.size() > fits) {
    // The added 1 is the line that gives its place to the note. Of 100 lines where 39 fit, 38 stay
    // and the note reports 62.
    const std::size_t cut = FLines.size() - fits + 1;
    FLines.resize(fits - 1);
    FLines.push_back("... (" + std::to_string(cut) + " more lines not shown)");
  }
  int textWidth = 0;
  for (const std::string& line : FLines) textWidth = std::max(textWidth, FFont.Width(line));
  const int textHeight = int(FLines.size()) * FFont.LineHeight();
  FTextX = kMargin + (hasIcon ? kIcon + kIconGap : 0);
  // Text shorter than the icon is centred beside it: one line of 16 starts (36 - 16) / 2 = 10
  // below the margin. Taller text, or a box without an icon, starts at the margin.
  FTextY = kMargin + std::max(0, ((hasIcon ? kIcon : 0) - textHeight) / 2);

  int buttonsWidth = 0;
  for (Button& b : FButtons) {
    b.Width = std::max(kButtonMinWidth, FFont.Width(b.Label) + kButtonPadding);
    b.Height = buttonHeight;
    buttonsWidth += b.Width;
  }
  buttonsWidth += kButtonGap * int(FButtons.size() - 1);

  const int bodyBottom = std::max(FTextY + textHeight, hasIcon ? kMargin + kIcon : 0);
  FWidth = std::max({kMinWidth, FTextX + textWidth + kMargin, buttonsWidth + 2 * kMargin});
  // Lines are not wrapped, so this cap decides how much of a very long one can be seen.
  FWidth = std::min(FWidth, std::max(kMinWidth, DisplayWidth(x.Dpy, x.Screen) - 2 * kMargin));
  const int buttonsTop = bodyBottom + kMargin + 4;
  FHeight = buttonsTop + buttonHeight + kMargin;

  // The row ends one margin from the right edge: in a box 200 wide, a single button of 80 starts
  // at 106 and ends at 186.
  int left = FWidth - kMargin - buttonsWidth;
  for (Button& b : FButtons) {
    b.X = left;
    b.Y = buttonsTop;
    left += b.Width + kButtonGap;
  }
}

// The shape is filled with core X calls through FGc, the sign drawn over it with Xft. Without a
// sign font the bare shape remains.
void MessageBoxWindow::DrawIcon() {
  IconStyle icon{};
  if (!IconOf(FType, icon)) return;
  const Connection& x = FBackend.X;
  XftColor fill = ColourOf(x.Dpy, x.Screen, icon.Fill);
  XSetForeground(x.Dpy, FGc, fill.pixel);
  if (icon.Triangle) {
    XPoint corners[] = {{short(kMargin + kIcon / 2), short(kMargin)},
                        {short(kMargin + kIcon), short(kMargin + kIcon)},
                        {short(kMargin), short(kMargin + kIcon)}};
    XFillPolygon(x.Dpy, FId, FGc, corners, 3, Convex, CoordModeOrigin);
  } else {
    // X measures arc angles in 1/64 of a degree, so this is a full circle.
    XFillArc(x.Dpy, FId, FGc, kMargin, kMargin, kIcon, kIcon, 0, 360 * 64);
  }
  FreeColour(x.Dpy, x.Screen, fill);
  if (!FFont.Sign) return;
  XftColor sign = ColourOf(x.Dpy, x.Screen, icon.SignColour);
  const auto* text = reinterpret_cast<const FcChar8*>(icon.Sign);
  const int length = int(std::char_traits<char>::length(icon.Sign));
  XGlyphInfo extents{};
  XftTextExtentsUtf8(x.Dpy, FFont.Sign, text, length, &extents);
  const int signX = kMargin + (kIcon - extents.xOff) / 2;
  // Centres the font's ascent and descent in the icon, then gives the baseline. With ascent 20 and
  // descent 6 it lies 25 below the icon's top, leaving 5 pixels free above and below. A triangle
  // is wider towards its base, so its sign sits 4 lower.
  const int signY = kMargin + (kIcon + FFont.Sign->ascent - FFont.Sign->descent) / 2 + (icon.Triangle ? 4 : 0);
  XftDrawStringUtf8(FDraw, &sign, FFont.Sign, signX, signY, text, length);
  FreeColour(x.Dpy, x.Screen, sign);
}

// Repaints the whole box from the current state, so any change of focus or pressed button needs
// just another call. It does nothing without a window and a drawing surface.
void MessageBoxWindow::Draw() {
  if (!FId || FGone || !FDraw) return;
  const Connection& x = FBackend.X;
  Display* dpy = x.Dpy;
  XftColor background = ColourOf(dpy, x.Screen, kBackground);
  XftColor rest = ColourOf(dpy, x.Screen, kButtonRest);
  XftColor down = ColourOf(dpy, x.Screen, kButtonDown);
  XftColor edge = ColourOf(dpy, x.Screen, kButtonEdge);
  XftColor focus = ColourOf(dpy, x.Screen, kFocusEdge);
  XftColor text = ColourOf(dpy, x.Screen, kText);

  // The background goes first, since it covers everything drawn before it.
  XftDrawRect(FDraw, &background, 0, 0, unsigned(FWidth), unsigned(FHeight));
  DrawIcon();
  if (FFont.Text) {
    // Xft places text by its baseline, not its top, hence the ascent.
    int baseline = FTextY + FFont.Ascent();
    for (const std::string& line : FLines) {
      XftDrawStringUtf8(FDraw, &text, FFont.Text, FTextX, baseline, reinterpret_cast<const FcChar8*>(line.data()),
                        int(line.size()));
      baseline += FFont.LineHeight();
    }
  }
  for (size_t i = 0; i < FButtons.size(); ++i) {
    const Button& b = FButtons[i];
    // FFocused and FPressed are indexes into FButtons; a value that matches no index marks no
    // button.
    const bool focused = int(i) == FFocused;
    const int border = focused ? 2 : 1;
    // The border is what remains of this full rectangle once the face is drawn inside it: a
    // focused button 80 wide has a face of 76.
    XftDrawRect(FDraw, focused ? &focus : &edge, b.X, b.Y, unsigned(b.Width), unsigned(b.Height));
    XftDrawRect(FDraw, int(i) == FPressed ? &down : &rest, b.X + border, b.Y + border, unsigned(b.Width - 2 * border),
                unsigned(b.Height - 2 * border));
    if (FFont.Text) {
      const int labelX = b.X + (b.Width - FFont.Width(b.Label)) / 2;
      // Layout makes buttons 12 higher than a line, so the label has 6 pixels above and below.
      const int labelY = b.Y + (b.Height - FFont.LineHeight()) / 2 + FFont.Ascent();
      XftDrawStringUtf8(FDraw, &text, FFont.Text, labelX, labelY, reinterpret_cast<const FcChar8*>(b.Label),
                        int(std::char_traits<char>::length(b.Label)));
    }
  }
  // A colour added to this method must join this list too, or its allocation is leaked on each
  // repaint.
  for (XftColor* c : {&background, &rest, &down, &edge, &focus, &text}) FreeColour(dpy, x.Screen, *c);
  // Xlib buffers requests; the flush sends them now instead of with some later call.
  XFlush(dpy);
}

}  // namespace orvane::platform::x11
