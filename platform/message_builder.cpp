#include "message_builder.h"

#include <algorithm>
#include <cstdlib>

namespace orvane::platform {

namespace {

// Qt's double-click rules: the second press of the same button within this
// time, without the pointer moving farther than the distance in between.
constexpr std::uint32_t kDoubleClickMs = 400;
constexpr int kDoubleClickDistance = 5;

HeldModifiers gHeldKeys;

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

void MessageBuilder::PointerMoved(POINT At, const HeldInput& Held) {
  gHeldKeys = Held.Keys;
  if (FClickButton &&
      (std::abs(At.x - FClickAt.x) > kDoubleClickDistance || std::abs(At.y - FClickAt.y) > kDoubleClickDistance))
    FClickButton = 0;
  Deliver(WM_MOUSEMOVE, MouseFlags(Held.Buttons, Held.Keys), Position(At));
}

void MessageBuilder::ButtonPressed(MouseButton Button, POINT At, std::uint32_t TimeMs, const HeldInput& Held) {
  gHeldKeys = Held.Keys;
  const UINT down = DownMessage(Button);
  UINT msg = down;
  // Near the first press too: one far away with no move reported in between
  // (a warp, a toolkit's own event) is a press of its own.
  const bool near =
      std::abs(At.x - FClickAt.x) <= kDoubleClickDistance && std::abs(At.y - FClickAt.y) <= kDoubleClickDistance;
  if (FClickButton == unsigned(Button) && TimeMs - FClickTime < kDoubleClickMs && near) {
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
  Deliver(msg, VirtualKeyOf(Key), data);
}

// No message yet: the view reads no characters.
void MessageBuilder::TextTyped(const std::string&) {}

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

}  // namespace orvane::platform
