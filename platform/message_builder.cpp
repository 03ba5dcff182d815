#include "message_builder.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "drop_files.h"

namespace orvane::platform {

namespace {

// Qt's double-click rules: the second press of the same button within this
// time, without the pointer moving farther than the distance from the first.
constexpr std::uint32_t kDoubleClickMs = 400;
constexpr int kDoubleClickDistance = 5;

HeldModifiers gHeldKeys;

// UTF-8 to UTF-16, a character beyond the BMP as its surrogate pair.
std::u16string Utf16Of(const std::string& Utf8) {
  std::u16string out;
  for (std::size_t i = 0; i < Utf8.size();) {
    const unsigned char lead = Utf8[i];
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    bool valid = length > 0 && i + length <= Utf8.size();
    for (int k = 1; valid && k < length; ++k) {
      const unsigned char next = Utf8[i + k];
      valid = (next & 0xC0) == 0x80;
      c = c << 6 | (next & 0x3F);
    }
    if (!valid || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) {
      out += u'\uFFFD';
      ++i;
      continue;
    }
    i += length;
    if (c < 0x10000) {
      out += char16_t(c);
    } else {
      out += char16_t(0xD800 + ((c - 0x10000) >> 10));
      out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return out;
}

LPARAM Position(POINT At) { return MAKELPARAM(WORD(At.x & 0xFFFF), WORD(At.y & 0xFFFF)); }

// The button-and-key flags of a mouse message; Alt is not among them, and
// AltGr counts for no Ctrl there.
WPARAM MouseFlags(unsigned Buttons, const HeldModifiers& Keys) {
  WPARAM flags = 0;
  if (Buttons & unsigned(MouseButton::Left)) flags |= MK_LBUTTON;
  if (Buttons & unsigned(MouseButton::Right)) flags |= MK_RBUTTON;
  if (Buttons & unsigned(MouseButton::Middle)) flags |= MK_MBUTTON;
  if (Buttons & unsigned(MouseButton::Back)) flags |= MK_XBUTTON1;
  if (Buttons & unsigned(MouseButton::Forward)) flags |= MK_XBUTTON2;
  if (Keys.Shift) flags |= MK_SHIFT;
  if (Keys.Control) flags |= MK_CONTROL;
  return flags;
}

// The button's down message; its up and double click follow it.
UINT DownMessage(MouseButton Button) {
  switch (Button) {
    case MouseButton::Left: return WM_LBUTTONDOWN;
    case MouseButton::Right: return WM_RBUTTONDOWN;
    case MouseButton::Middle: return WM_MBUTTONDOWN;
    case MouseButton::Back:
    case MouseButton::Forward: return WM_XBUTTONDOWN;
  }
  return WM_LBUTTONDOWN;
}

WPARAM SizeKind(WindowState State) {
  return State == WindowState::Minimized   ? SIZE_MINIMIZED
         : State == WindowState::Maximized ? SIZE_MAXIMIZED
                                           : SIZE_RESTORED;
}

}  // namespace

const HeldModifiers& HeldKeys() { return gHeldKeys; }

bool MessageBuilder::NearClick(POINT At) const {
  return std::abs(At.x - FClickAt.x) <= kDoubleClickDistance && std::abs(At.y - FClickAt.y) <= kDoubleClickDistance;
}

void MessageBuilder::PointerMoved(POINT At, const HeldInput& Held) {
  gHeldKeys = Held.Keys;
  if (FClickButton && !NearClick(At)) FClickButton = 0;
  Deliver(WM_MOUSEMOVE, MouseFlags(Held.Buttons, Held.Keys), Position(At));
}

void MessageBuilder::ButtonPressed(MouseButton Button, POINT At, std::uint32_t TimeMs, const HeldInput& Held) {
  gHeldKeys = Held.Keys;
  const UINT down = DownMessage(Button);
  UINT msg = down;
  // Where no move came in between, the press itself must be near the first.
  if (FClickButton == unsigned(Button) && TimeMs - FClickTime < kDoubleClickMs && NearClick(At)) {
    msg = down + 2;  // the double click stands for the second press
    FClickButton = 0;
  } else {
    FClickButton = unsigned(Button);
    FClickTime = TimeMs;
    FClickAt = At;
  }
  Deliver(msg, MouseFlags(Held.Buttons | unsigned(Button), Held.Keys), Position(At));
}

void MessageBuilder::ButtonReleased(MouseButton Button, POINT At, const HeldInput& Held) {
  gHeldKeys = Held.Keys;
  Deliver(DownMessage(Button) + 1, MouseFlags(Held.Buttons & ~unsigned(Button), Held.Keys), Position(At));
}

void MessageBuilder::WheelTurned(int DeltaX, int DeltaY, POINT Screen, const HeldInput& Held) {
  gHeldKeys = Held.Keys;
  const bool vertical = DeltaY != 0 || DeltaX == 0;
  const int delta = std::clamp(vertical ? DeltaY : DeltaX, -32768, 32767);
  const WPARAM flags = MouseFlags(Held.Buttons, Held.Keys) | WPARAM(WORD(delta)) << 16;
  Deliver(vertical ? WM_MOUSEWHEEL : WM_MOUSEHWHEEL, flags, Position(Screen));
}

void MessageBuilder::KeyPressed(const PhysicalKey& Key, bool Repeat, const HeldModifiers& Keys) {
  this->Key(Key, true, Repeat, Keys);
}

void MessageBuilder::KeyReleased(const PhysicalKey& Key, const HeldModifiers& Keys) {
  this->Key(Key, false, false, Keys);
}

void MessageBuilder::Key(const PhysicalKey& Key, bool Press, bool Repeat, const HeldModifiers& Keys) {
  gHeldKeys = Keys;
  // The Alt key itself counts as held on its release too, as on Windows.
  const bool altKey = IsAltKey(Key);
  const bool alt = Keys.AltDown() || altKey;
  const bool system = Keys.SystemKey() || (altKey && !Keys.ControlDown());
  const LPARAM data =
      1 | LPARAM(Key.Code & 0xFF) << 16 | LPARAM(alt) << 29 | LPARAM(Repeat) << 30 | LPARAM(!Press) << 31;
  const UINT msg = Press ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  if (Press) FCharData = data;
  Deliver(msg, VirtualKeyOf(Key), data);
}

// A WM_CHAR per UTF-16 code unit, with the key-down's lParam; WM_SYSCHAR
// while Alt is held without Ctrl. Malformed UTF-8 gives U+FFFD.
void MessageBuilder::TextTyped(const std::string& Utf8) {
  const UINT msg = gHeldKeys.SystemKey() ? WM_SYSCHAR : WM_CHAR;
  const LPARAM data = std::exchange(FCharData, 1);
  const std::shared_ptr<bool> alive = FAlive;  // a handler may destroy the form
  for (char16_t unit : Utf16Of(Utf8)) {
    if (!*alive) return;
    Deliver(msg, unit, data);
  }
}

// A toolkit may report the same size twice (Qt on Wayland, at the first
// configure); Windows sends a WM_SIZE for a change only.
void MessageBuilder::SizeChanged(int Width, int Height, WindowState State) {
  if (FSized && SizeKind(State) == FSizeKind && Width == FWidth && Height == FHeight) return;
  FSized = true;
  FSizeKind = SizeKind(State);
  FWidth = Width;
  FHeight = Height;
  Deliver(WM_SIZE, FSizeKind, MAKELPARAM(WORD(Width), WORD(Height)));
}

void MessageBuilder::StateChanged(WindowState State) {
  const WPARAM command = State == WindowState::Minimized   ? SC_MINIMIZE
                         : State == WindowState::Maximized ? SC_MAXIMIZE
                                                           : SC_RESTORE;
  Deliver(WM_SYSCOMMAND, command, 0);
  StateShown(State);
}

// A maximise or restore that changes the size tells its kind with the new
// size; a minimise changes none, so its WM_SIZE is sent here, with 0 x 0 as
// Windows gives, and the restore from it with the size the window kept.
void MessageBuilder::StateShown(WindowState State) {
  const WPARAM kind = SizeKind(State);
  if (kind == FSizeKind || (kind != SIZE_MINIMIZED && FSizeKind != SIZE_MINIMIZED)) return;
  FSizeKind = kind;
  Deliver(WM_SIZE, kind, kind == SIZE_MINIMIZED ? 0 : MAKELPARAM(WORD(FWidth), WORD(FHeight)));
}

void MessageBuilder::WindowMoved(POINT At) { Deliver(WM_MOVE, 0, Position(At)); }

void MessageBuilder::FocusChanged(bool Focused) {
  if (Focused == FFocused) return;
  FFocused = Focused;
  Deliver(WM_ACTIVATE, Focused ? WA_ACTIVE : WA_INACTIVE, 0);
}

void MessageBuilder::CloseRequested() { Deliver(WM_CLOSE, 0, 0); }

void MessageBuilder::WindowExposed() { Deliver(WM_PAINT, 0, 0); }

void MessageBuilder::FilesDropped(const std::vector<std::string>& Paths, POINT At) {
  const HDROP drop = MakeDrop(Paths, At, InClientArea(At));
  Deliver(WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
  DragFinish(drop);  // unless the window procedure has
}

}  // namespace orvane::platform
