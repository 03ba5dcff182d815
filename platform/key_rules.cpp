#include "key_rules.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <initializer_list>

namespace orvane::platform {

namespace {

using Keysym = std::uint32_t;

// X key codes of the evdev keymap, which Xorg, Xvfb and XWayland use.
constexpr std::uint32_t kDigitRowFirst = 10;  // '1' .. '9', then '0' at 19
constexpr std::uint32_t kDigitRowLast = 19;
constexpr std::uint32_t kLetterRowsFirst = 24;
// The US letter at each key code from 24 to 58; '.' where the key is no letter.
constexpr char kLetterAt[] = "QWERTYUIOP....ASDFGHJKL.....ZXCVBNM";

bool IsKeypadKeysym(Keysym s) { return s >= XKB_KEY_KP_Space && s <= XKB_KEY_KP_Equal; }

// Keys that type no character, by the symbol on their first level.
WORD CommandKey(Keysym s) {
  if (s >= XKB_KEY_F1 && s <= XKB_KEY_F24) return WORD(VK_F1 + (s - XKB_KEY_F1));
  switch (s) {
    case XKB_KEY_Return: return VK_RETURN;
    case XKB_KEY_Escape: return VK_ESCAPE;
    case XKB_KEY_Tab:
    case XKB_KEY_ISO_Left_Tab: return VK_TAB;
    case XKB_KEY_BackSpace: return VK_BACK;
    case XKB_KEY_space: return VK_SPACE;
    case XKB_KEY_Left: return VK_LEFT;
    case XKB_KEY_Up: return VK_UP;
    case XKB_KEY_Right: return VK_RIGHT;
    case XKB_KEY_Down: return VK_DOWN;
    case XKB_KEY_Home: return VK_HOME;
    case XKB_KEY_End: return VK_END;
    case XKB_KEY_Prior: return VK_PRIOR;
    case XKB_KEY_Next: return VK_NEXT;
    case XKB_KEY_Insert: return VK_INSERT;
    case XKB_KEY_Delete: return VK_DELETE;
    case XKB_KEY_Clear: return VK_CLEAR;
    case XKB_KEY_Shift_L:
    case XKB_KEY_Shift_R: return VK_SHIFT;
    case XKB_KEY_Control_L:
    case XKB_KEY_Control_R: return VK_CONTROL;
    case XKB_KEY_Alt_L:
    case XKB_KEY_Alt_R:
    case XKB_KEY_Meta_L:
    case XKB_KEY_Meta_R:
    case XKB_KEY_ISO_Level3_Shift:
    case XKB_KEY_Mode_switch: return VK_MENU;
    case XKB_KEY_Super_L: return VK_LWIN;
    case XKB_KEY_Super_R: return VK_RWIN;
    case XKB_KEY_Menu: return VK_APPS;
    case XKB_KEY_Caps_Lock: return VK_CAPITAL;
    case XKB_KEY_Num_Lock: return VK_NUMLOCK;
    case XKB_KEY_Scroll_Lock: return VK_SCROLL;
    case XKB_KEY_Pause:
    case XKB_KEY_Break: return VK_PAUSE;
    case XKB_KEY_Print:
    case XKB_KEY_Sys_Req: return VK_SNAPSHOT;
    default: return 0;
  }
}

// A keypad key by the symbol it gave: Num Lock decides between digits and
// movement. Also takes the plain symbols a toolkit may report for the keypad.
WORD KeypadKey(Keysym s) {
  if (s >= XKB_KEY_KP_0 && s <= XKB_KEY_KP_9) return WORD(VK_NUMPAD0 + (s - XKB_KEY_KP_0));
  if (s >= XKB_KEY_0 && s <= XKB_KEY_9) return WORD(VK_NUMPAD0 + (s - XKB_KEY_0));
  switch (s) {
    case XKB_KEY_KP_Multiply:
    case XKB_KEY_asterisk: return VK_MULTIPLY;
    case XKB_KEY_KP_Add:
    case XKB_KEY_plus: return VK_ADD;
    case XKB_KEY_KP_Subtract:
    case XKB_KEY_minus: return VK_SUBTRACT;
    case XKB_KEY_KP_Divide:
    case XKB_KEY_slash: return VK_DIVIDE;
    case XKB_KEY_KP_Decimal:
    case XKB_KEY_KP_Separator:
    case XKB_KEY_period:
    case XKB_KEY_comma: return VK_DECIMAL;
    case XKB_KEY_KP_Enter: return VK_RETURN;
    case XKB_KEY_KP_Home: return VK_HOME;
    case XKB_KEY_KP_Left: return VK_LEFT;
    case XKB_KEY_KP_Up: return VK_UP;
    case XKB_KEY_KP_Right: return VK_RIGHT;
    case XKB_KEY_KP_Down: return VK_DOWN;
    case XKB_KEY_KP_Prior: return VK_PRIOR;
    case XKB_KEY_KP_Next: return VK_NEXT;
    case XKB_KEY_KP_End: return VK_END;
    case XKB_KEY_KP_Begin: return VK_CLEAR;
    case XKB_KEY_KP_Insert: return VK_INSERT;
    case XKB_KEY_KP_Delete: return VK_DELETE;
    case XKB_KEY_KP_Space: return VK_SPACE;
    case XKB_KEY_KP_Tab: return VK_TAB;
    // Keypad =, the keypad's F1..F4 and the like: no code, least of all the
    // main keyboard's.
    default: return CommandKey(s);
  }
}

// The codes Windows gives by the character on the key, on every layout.
WORD CharacterKey(Keysym s) {
  if (s >= XKB_KEY_a && s <= XKB_KEY_z) return WORD('A' + (s - XKB_KEY_a));
  if (s >= XKB_KEY_A && s <= XKB_KEY_Z) return WORD(s);
  if (s >= XKB_KEY_0 && s <= XKB_KEY_9) return WORD(s);
  switch (s) {
    case XKB_KEY_equal:
    case XKB_KEY_plus: return VK_OEM_PLUS;
    case XKB_KEY_minus:
    case XKB_KEY_underscore: return VK_OEM_MINUS;
    case XKB_KEY_comma: return VK_OEM_COMMA;
    case XKB_KEY_period: return VK_OEM_PERIOD;
    default: return 0;
  }
}

// A key of the letter block that carries a letter of another alphabet
// (Cyrillic, Greek...): the US letter at its place, as Windows does.
WORD LetterAt(std::uint32_t code) {
  if (code < kLetterRowsFirst || code >= kLetterRowsFirst + sizeof kLetterAt - 1) return 0;
  const char letter = kLetterAt[code - kLetterRowsFirst];
  return letter == '.' ? 0 : WORD(letter);
}

// Punctuation keys that carry none of the characters above: the US key at
// their place. Where the US key is one of the keys coded by character (- = ,
// .), the key carries something else: German ß and ´ and French ) give the
// codes Windows' German and French layouts give them.
WORD PunctuationAt(std::uint32_t code) {
  switch (code) {
    case 20: return VK_OEM_4;
    case 21: return VK_OEM_6;
    case 34: return VK_OEM_4;
    case 35: return VK_OEM_6;
    case 47: return VK_OEM_1;
    case 48: return VK_OEM_7;
    case 49: return VK_OEM_3;
    case 51: return VK_OEM_5;
    case 59:
    case 60: return VK_OEM_8;
    case 61: return VK_OEM_2;
    case 94: return VK_OEM_102;
    default: return 0;
  }
}

// The OEM keys of Windows' British, German, French, Italian, Spanish and
// Russian layouts, which differ from the US key at their place: by the key code and
// the symbols on its first two levels (0: any second level).
struct LayoutKey {
  std::uint32_t Code;
  Keysym Level1, Level2;
  WORD Vk;
};
constexpr LayoutKey kLayoutKeys[] = {
    // gb
    {49, XKB_KEY_grave, XKB_KEY_notsign, VK_OEM_8},
    {48, XKB_KEY_apostrophe, XKB_KEY_at, VK_OEM_3},
    {51, XKB_KEY_numbersign, XKB_KEY_asciitilde, VK_OEM_7},
    {94, XKB_KEY_backslash, XKB_KEY_bar, VK_OEM_5},
    // de
    {34, XKB_KEY_udiaeresis, 0, VK_OEM_1},
    {51, XKB_KEY_numbersign, XKB_KEY_apostrophe, VK_OEM_2},
    {47, XKB_KEY_odiaeresis, 0, VK_OEM_3},
    {20, XKB_KEY_ssharp, 0, VK_OEM_4},
    {49, XKB_KEY_dead_circumflex, XKB_KEY_degree, VK_OEM_5},
    {21, XKB_KEY_dead_acute, 0, VK_OEM_6},
    {48, XKB_KEY_adiaeresis, 0, VK_OEM_7},
    // fr
    {35, XKB_KEY_dollar, 0, VK_OEM_1},
    {60, XKB_KEY_colon, XKB_KEY_slash, VK_OEM_2},
    {48, XKB_KEY_ugrave, 0, VK_OEM_3},
    {20, XKB_KEY_parenright, 0, VK_OEM_4},
    {51, XKB_KEY_asterisk, 0, VK_OEM_5},
    {34, XKB_KEY_dead_circumflex, XKB_KEY_dead_diaeresis, VK_OEM_6},
    {49, XKB_KEY_twosuperior, 0, VK_OEM_7},
    {61, XKB_KEY_exclam, 0, VK_OEM_8},
    // it
    {20, XKB_KEY_apostrophe, XKB_KEY_question, VK_OEM_4},
    {21, XKB_KEY_igrave, 0, VK_OEM_6},
    {34, XKB_KEY_egrave, 0, VK_OEM_1},
    {47, XKB_KEY_ograve, 0, VK_OEM_3},
    {48, XKB_KEY_agrave, 0, VK_OEM_7},
    {49, XKB_KEY_backslash, XKB_KEY_bar, VK_OEM_5},
    {51, XKB_KEY_ugrave, XKB_KEY_section, VK_OEM_2},
    // es
    {21, XKB_KEY_exclamdown, 0, VK_OEM_6},
    {34, XKB_KEY_dead_grave, XKB_KEY_dead_circumflex, VK_OEM_1},
    {47, XKB_KEY_ntilde, 0, VK_OEM_3},
    {48, XKB_KEY_dead_acute, XKB_KEY_dead_diaeresis, VK_OEM_7},
    {49, XKB_KEY_masculine, 0, VK_OEM_5},
    {51, XKB_KEY_ccedilla, 0, VK_OEM_2},
    // ru: the letters at the US , and . keys, and the key of . and , beside
    {59, XKB_KEY_Cyrillic_be, 0, VK_OEM_COMMA},
    {60, XKB_KEY_Cyrillic_yu, 0, VK_OEM_PERIOD},
    {61, XKB_KEY_period, XKB_KEY_comma, VK_OEM_2},
};

WORD LayoutKeyOf(std::uint32_t code, Keysym first, Keysym second) {
  for (const LayoutKey& k : kLayoutKeys)
    if (k.Code == code && k.Level1 == first && (k.Level2 == 0 || k.Level2 == second)) return k.Vk;
  return 0;
}

// The US key that carries a punctuation character, for keys away from the US
// punctuation places (as on Dvorak).
WORD PunctuationBySymbol(Keysym s) {
  switch (s) {
    case XKB_KEY_semicolon:
    case XKB_KEY_colon: return VK_OEM_1;
    case XKB_KEY_slash:
    case XKB_KEY_question: return VK_OEM_2;
    case XKB_KEY_grave:
    case XKB_KEY_asciitilde: return VK_OEM_3;
    case XKB_KEY_bracketleft:
    case XKB_KEY_braceleft: return VK_OEM_4;
    case XKB_KEY_backslash:
    case XKB_KEY_bar: return VK_OEM_5;
    case XKB_KEY_bracketright:
    case XKB_KEY_braceright: return VK_OEM_6;
    case XKB_KEY_apostrophe:
    case XKB_KEY_quotedbl: return VK_OEM_7;
    default: return 0;
  }
}

bool IsAscii(Keysym s) { return s >= XKB_KEY_space && s <= XKB_KEY_asciitilde; }

// Keysyms that stand for a character: Latin-1, the legacy sets (Latin 2 to 9,
// Cyrillic, Greek...) and the Unicode range; not the function, modifier,
// dead or vendor keys.
bool IsCharacter(Keysym s) { return (s >= XKB_KEY_space && s < 0xFE00) || (s & 0xFF000000) == 0x01000000; }

}  // namespace

bool IsAltKey(const PhysicalKey& Key) { return Key.Produced == XKB_KEY_Alt_L || Key.Produced == XKB_KEY_Alt_R; }

WORD VirtualKeyOf(const PhysicalKey& Key) {
  // What the key carries; where the layout is unknown, what it gave.
  const bool levelsKnown = Key.Level1 || Key.Level2;
  const Keysym first = levelsKnown ? Key.Level1 : Key.Produced;
  const Keysym second = levelsKnown ? Key.Level2 : 0;

  const Keysym given = Key.Produced ? Key.Produced : Key.Level1;
  if (Key.Keypad || IsKeypadKeysym(given) || IsKeypadKeysym(Key.Level1)) return KeypadKey(given);
  // The digit row by position: Shift and layouts such as AZERTY put other
  // symbols on it, its codes stay the digits.
  if (Key.Code >= kDigitRowFirst && Key.Code <= kDigitRowLast) return WORD('0' + (Key.Code - kDigitRowFirst + 1) % 10);
  if (const WORD vk = CommandKey(first)) return vk;
  if (const WORD vk = LayoutKeyOf(Key.Code, first, second)) return vk;
  for (Keysym s : {first, second})
    if (const WORD vk = CharacterKey(s)) return vk;
  if (!IsAscii(first))
    if (const WORD vk = LetterAt(Key.Code)) return vk;
  if (const WORD vk = PunctuationAt(Key.Code)) return vk;
  for (Keysym s : {first, second})
    if (const WORD vk = PunctuationBySymbol(s)) return vk;
  // A character without a key of its own (a key code a program mapped for
  // one character, as xdotool does): as Windows gives typed text.
  return IsCharacter(given) ? VK_PACKET : 0;
}

}  // namespace orvane::platform
