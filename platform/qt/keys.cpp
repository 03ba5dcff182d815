#include "keys.h"

namespace orvane::platform {

namespace {

// X key codes of the evdev keymap, which Xorg and Xvfb use: Linux key code + 8.
constexpr quint32 kDigitRowFirst = 10;  // '1' .. '9', then '0' at 19
constexpr quint32 kDigitRowLast = 19;
constexpr quint32 kLetterRowsFirst = 24;
// The US letter at each key code from 24 to 58; '.' where the key is no letter.
constexpr char kLetterAt[] = "QWERTYUIOP....ASDFGHJKL.....ZXCVBNM";

WORD KeypadKey(int key) {
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return WORD(VK_NUMPAD0 + (key - Qt::Key_0));
  switch (key) {
    case Qt::Key_Asterisk: return VK_MULTIPLY;
    case Qt::Key_Plus: return VK_ADD;
    case Qt::Key_Minus: return VK_SUBTRACT;
    case Qt::Key_Slash: return VK_DIVIDE;
    case Qt::Key_Period:
    case Qt::Key_Comma: return VK_DECIMAL;
    case Qt::Key_Enter:
    case Qt::Key_Return: return VK_RETURN;
    case Qt::Key_Clear: return VK_CLEAR;
    default: return 0;  // navigation keys of the keypad: handled as the main ones
  }
}

WORD KeyByPosition(quint32 code) {
  if (code >= kDigitRowFirst && code <= kDigitRowLast)
    return WORD('0' + (code - kDigitRowFirst + 1) % 10);
  if (code >= kLetterRowsFirst && code < kLetterRowsFirst + sizeof kLetterAt - 1) {
    const char letter = kLetterAt[code - kLetterRowsFirst];
    if (letter != '.') return WORD(letter);
  }
  switch (code) {
    case 20: return VK_OEM_MINUS;
    case 21: return VK_OEM_PLUS;
    case 34: return VK_OEM_4;
    case 35: return VK_OEM_6;
    case 47: return VK_OEM_1;
    case 48: return VK_OEM_7;
    case 49: return VK_OEM_3;
    case 51: return VK_OEM_5;
    case 59: return VK_OEM_COMMA;
    case 60: return VK_OEM_PERIOD;
    case 61: return VK_OEM_2;
    case 94: return VK_OEM_102;
    default: return 0;
  }
}

WORD KeyBySymbol(int key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return WORD(key);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return WORD(key);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return WORD(VK_F1 + (key - Qt::Key_F1));
  switch (key) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: return VK_OEM_PLUS;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return VK_OEM_MINUS;
    case Qt::Key_Comma: return VK_OEM_COMMA;
    case Qt::Key_Period: return VK_OEM_PERIOD;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Clear: return VK_CLEAR;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return VK_MENU;
    case Qt::Key_Meta:
    case Qt::Key_Super_L: return VK_LWIN;
    case Qt::Key_Super_R: return VK_RWIN;
    case Qt::Key_Menu: return VK_APPS;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_Print: return VK_SNAPSHOT;
    default: return 0;
  }
}

}  // namespace

WORD VirtualKeyOf(const QKeyEvent& Event) {
  const int key = Event.key();
  const quint32 code = Event.nativeScanCode();
  if (Event.modifiers() & Qt::KeypadModifier)
    if (const WORD vk = KeypadKey(key)) return vk;
  // The digit row by position: Shift and layouts such as AZERTY put other
  // symbols on it, its codes stay the digits.
  if (code >= kDigitRowFirst && code <= kDigitRowLast) return KeyByPosition(code);
  if (const WORD vk = KeyBySymbol(key)) return vk;
  // Letters outside A..Z (another alphabet, AltGr) and shifted punctuation.
  return KeyByPosition(code);
}

}  // namespace orvane::platform
