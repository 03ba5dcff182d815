// Which virtual-key code a physical key gives, and which key message and
// modifier state go with it: one rule for every windowing backend, fed with
// what the X keyboard model (XKB) says about the key.
#pragma once

#include <cstdint>

#include <orvane/platform/win32.h>

namespace orvane::platform {

// A physical key as the X keyboard model describes it. Keysyms are X keysyms;
// 0 stands for unknown.
struct PhysicalKey {
  std::uint32_t Code = 0;      // X key code (Linux evdev code + 8)
  std::uint32_t Level1 = 0;    // keysym on the key's first shift level, in the active layout
  std::uint32_t Level2 = 0;    // keysym on its second (Shift) level
  std::uint32_t Produced = 0;  // keysym the key gave under the event's modifiers (Num Lock decides the keypad)
  bool Keypad = false;         // a key of the numeric keypad
};

// Letters give their capital whatever Caps Lock and Shift say (a letter of
// another alphabet: the US letter at the key's place); the digit row gives
// '0'..'9' by position, on every layout; the keys that carry = or + and - or _
// give VK_OEM_PLUS and VK_OEM_MINUS, those that carry ',' and '.' VK_OEM_COMMA
// and VK_OEM_PERIOD; the OEM keys of the British, German, French, Italian,
// Spanish and Russian layouts take the codes
// Windows' layouts give them, other punctuation keys the code of the US key
// at their place; the keypad gives its own codes. A key that gives a
// character and has none of these codes (a key code mapped for one
// character) gives VK_PACKET; 0 for a key without a code.
WORD VirtualKeyOf(const PhysicalKey& Key);

// The Alt key itself (not Meta, not AltGr), by the symbol it gave.
bool IsAltKey(const PhysicalKey& Key);

// Modifier keys as Windows reports them. AltGr counts as Ctrl and Alt held
// together, as Windows has it.
struct HeldModifiers {
  bool Shift = false;
  bool Control = false;
  bool Alt = false;
  bool AltGr = false;

  bool ControlDown() const { return Control || AltGr; }
  bool AltDown() const { return Alt || AltGr; }
  // WM_SYSKEYDOWN / WM_SYSKEYUP: Alt held without Ctrl.
  bool SystemKey() const { return AltDown() && !ControlDown(); }
};

}  // namespace orvane::platform
