// The rule that turns a physical key into a virtual-key code, fed as a
// backend feeds it: keys of real layouts as their keymaps describe them, keys
// whose layout is unknown (Qt's wayland plugin reports only the symbol a key
// gave), keys sent by a program (no key code). And when Alt makes a system key.
#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon-keysyms.h>

#include "platform/key_rules.h"

namespace {

using namespace orvane::platform;

TEST(KeyRules, EachPhysicalKeyGivesItsVirtualKeyCode) {
  struct Case {
    const char* name;
    PhysicalKey key;
    WORD vk;
  };
  const Case cases[] = {
      // The keys that carry = + and - _ are the ambient keys, wherever they are.
      {"us =", {21, XKB_KEY_equal, XKB_KEY_plus, XKB_KEY_equal}, VK_OEM_PLUS},
      {"us Shift+= (+)", {21, XKB_KEY_equal, XKB_KEY_plus, XKB_KEY_plus}, VK_OEM_PLUS},
      {"us -", {20, XKB_KEY_minus, XKB_KEY_underscore, XKB_KEY_minus}, VK_OEM_MINUS},
      {"de +", {35, XKB_KEY_plus, XKB_KEY_asterisk, XKB_KEY_plus}, VK_OEM_PLUS},
      {"de AltGr++ (~)", {35, XKB_KEY_plus, XKB_KEY_asterisk, XKB_KEY_asciitilde}, VK_OEM_PLUS},
      {"de -", {61, XKB_KEY_minus, XKB_KEY_underscore, XKB_KEY_minus}, VK_OEM_MINUS},
      {"cz = on key 20", {20, XKB_KEY_equal, XKB_KEY_percent, XKB_KEY_equal}, VK_OEM_PLUS},
      {"ru - (US letters elsewhere)", {20, XKB_KEY_minus, XKB_KEY_underscore, XKB_KEY_minus}, VK_OEM_MINUS},
      // ... and no other key is.
      {"de ß on key 20", {20, XKB_KEY_ssharp, XKB_KEY_question, XKB_KEY_ssharp}, VK_OEM_4},
      {"de ´ on key 21", {21, XKB_KEY_dead_acute, XKB_KEY_dead_grave, XKB_KEY_dead_acute}, VK_OEM_6},
      {"fr ) on key 20", {20, XKB_KEY_parenright, XKB_KEY_degree, XKB_KEY_parenright}, VK_OEM_4},
      {"fr = on key 21", {21, XKB_KEY_equal, XKB_KEY_plus, XKB_KEY_equal}, VK_OEM_PLUS},
      {"us ] on key 35", {35, XKB_KEY_bracketright, XKB_KEY_braceright, XKB_KEY_bracketright}, VK_OEM_6},
      {"de , on key 59", {59, XKB_KEY_comma, XKB_KEY_semicolon, XKB_KEY_comma}, VK_OEM_COMMA},
      {"fr : on key 60", {60, XKB_KEY_colon, XKB_KEY_slash, XKB_KEY_colon}, VK_OEM_2},
      {"Dvorak ' on key 24", {24, XKB_KEY_apostrophe, XKB_KEY_quotedbl, XKB_KEY_apostrophe}, VK_OEM_7},
      // The digit row by position, whatever it carries.
      {"fr & (1)", {10, XKB_KEY_ampersand, XKB_KEY_1, XKB_KEY_ampersand}, '1'},
      {"fr - (6)", {15, XKB_KEY_minus, XKB_KEY_6, XKB_KEY_minus}, '6'},
      {"fr à (0)", {19, XKB_KEY_agrave, XKB_KEY_0, XKB_KEY_agrave}, '0'},
      {"pl AltGr+3", {12, XKB_KEY_3, XKB_KEY_numbersign, XKB_KEY_3}, '3'},
      // Letters by their capital; another alphabet by the US letter there.
      {"fr a on key 24", {24, XKB_KEY_a, XKB_KEY_A, XKB_KEY_a}, 'A'},
      {"fr AltGr+a (æ)", {24, XKB_KEY_a, XKB_KEY_A, XKB_KEY_ae}, 'A'},
      {"pl AltGr+a (ą)", {38, XKB_KEY_a, XKB_KEY_A, XKB_KEY_aogonek}, 'A'},
      {"de z on key 29", {29, XKB_KEY_z, XKB_KEY_Z, XKB_KEY_z}, 'Z'},
      {"ru ф on key 38", {38, XKB_KEY_Cyrillic_ef, XKB_KEY_Cyrillic_EF, XKB_KEY_Cyrillic_ef}, 'A'},
      // Keys that type nothing, by their first level.
      {"Return", {36, XKB_KEY_Return, 0, XKB_KEY_Return}, VK_RETURN},
      {"Escape", {9, XKB_KEY_Escape, 0, XKB_KEY_Escape}, VK_ESCAPE},
      {"Ctrl+Alt+F1 (a VT switch)", {67, XKB_KEY_F1, XKB_KEY_F1, XKB_KEY_XF86Switch_VT_1}, VK_F1},
      {"Shift+Tab", {23, XKB_KEY_Tab, XKB_KEY_ISO_Left_Tab, XKB_KEY_ISO_Left_Tab}, VK_TAB},
      {"AltGr", {108, XKB_KEY_ISO_Level3_Shift, 0, XKB_KEY_ISO_Level3_Shift}, VK_MENU},
      // The keypad: its own codes, Num Lock deciding; never a digit or 187/189.
      {"keypad 0", {90, XKB_KEY_KP_Insert, XKB_KEY_KP_0, XKB_KEY_KP_0, true}, VK_NUMPAD0},
      {"keypad 0 without Num Lock", {90, XKB_KEY_KP_Insert, XKB_KEY_KP_0, XKB_KEY_KP_Insert, true}, VK_INSERT},
      {"keypad +", {86, XKB_KEY_KP_Add, XKB_KEY_KP_Add, XKB_KEY_KP_Add, true}, VK_ADD},
      {"keypad -", {82, XKB_KEY_KP_Subtract, XKB_KEY_KP_Subtract, XKB_KEY_KP_Subtract, true}, VK_SUBTRACT},
      {"keypad Enter", {104, XKB_KEY_KP_Enter, 0, XKB_KEY_KP_Enter, true}, VK_RETURN},
      {"keypad =", {125, XKB_KEY_KP_Equal, 0, XKB_KEY_KP_Equal, true}, 0},
      {"keypad , (de)", {91, XKB_KEY_KP_Delete, XKB_KEY_KP_Separator, XKB_KEY_KP_Separator, true}, VK_DECIMAL},
      // Layout unknown (Wayland): the symbol the key gave decides.
      {"keypad 0 unflagged", {90, 0, 0, XKB_KEY_KP_0}, VK_NUMPAD0},
      {"us Shift+= (+), layout unknown", {21, 0, 0, XKB_KEY_plus}, VK_OEM_PLUS},
      {"de - , layout unknown", {61, 0, 0, XKB_KEY_minus}, VK_OEM_MINUS},
      {"de ß, layout unknown", {20, 0, 0, XKB_KEY_ssharp}, VK_OEM_4},
      {"de Shift+ß (?), layout unknown", {20, 0, 0, XKB_KEY_question}, VK_OEM_4},
      {"pl AltGr+a (ą), layout unknown", {38, 0, 0, XKB_KEY_aogonek}, 'A'},
      // Sent by a program: no key code.
      {"a, no key code", {0, 0, 0, XKB_KEY_A}, 'A'},
      {"7, no key code", {0, 0, 0, XKB_KEY_7}, '7'},
      {"keypad 7, no key code", {0, 0, 0, XKB_KEY_7, true}, VK_NUMPAD0 + 7},
      {"Escape, no key code", {0, 0, 0, XKB_KEY_Escape}, VK_ESCAPE},
      {"nothing known", {0, 0, 0, 0}, 0},
      // A key code mapped for one character (xdotool type): VK_PACKET, never 0.
      {"é on a spare key code", {200, XKB_KEY_eacute, XKB_KEY_eacute, XKB_KEY_eacute}, VK_PACKET},
      {"ж on a spare key code", {201, XKB_KEY_Cyrillic_zhe, 0, XKB_KEY_Cyrillic_zhe}, VK_PACKET},
      {"€, layout unknown", {202, 0, 0, XKB_KEY_EuroSign}, VK_PACKET},
      {"U+1F600 on a spare key code", {203, 0x0101F600, 0, 0x0101F600}, VK_PACKET},
      {"a media key", {121, XKB_KEY_XF86AudioMute, 0, XKB_KEY_XF86AudioMute}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyOf(c.key), c.vk) << c.name;
}

TEST(KeyRules, AltGrHoldsCtrlAndAltAndAltMakesASystemKeyOnlyWithoutCtrl) {
  struct Case {
    const char* name;
    HeldModifiers held;
    bool control, alt, system;
  };
  const Case cases[] = {
      {"none", {}, false, false, false},
      {"Alt", {.Alt = true}, false, true, true},
      {"Ctrl", {.Control = true}, true, false, false},
      {"Ctrl+Alt", {.Control = true, .Alt = true}, true, true, false},
      {"AltGr", {.AltGr = true}, true, true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.held.ControlDown(), c.control) << c.name;
    EXPECT_EQ(c.held.AltDown(), c.alt) << c.name;
    EXPECT_EQ(c.held.SystemKey(), c.system) << c.name;
  }
}

}  // namespace
