// Keys of real layouts, compiled from xkeyboard-config by libxkbcommon as the
// X server compiles them for setxkbmap, fed to the key rule and the typed
// text as a backend feeds them: the virtual key of every key of each layout
// of the table, and the text presses type (Shift and Caps Lock, AltGr, dead
// keys, Compose, Ctrl). No display needed; real input through the X server
// is interaction_real_input_test's.
#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/key_rules.h"
#include "platform/typed_text.h"

namespace {

using namespace orvane::platform;

// A keymap as setxkbmap -layout LAYOUT [-option OPTIONS] makes it.
class Keymap {
public:
  // When the layout does not compile, FKeymap stays null, no state is made and Loaded() returns
  // false. The other methods hand FKeymap and FState to libxkbcommon unchecked, so they need a
  // keymap that loaded.
  explicit Keymap(const std::string& layout, const char* options = "") {
    FContext = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const xkb_rule_names names{"evdev", "pc105", layout.c_str(), "", options};
    FKeymap = xkb_keymap_new_from_names(FContext, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (FKeymap) FState = xkb_state_new(FKeymap);
  }
  // The unref calls of libxkbcommon do nothing on null, so this also cleans up after a constructor
  // that stopped half way.
  ~Keymap() {
    xkb_state_unref(FState);
    xkb_keymap_unref(FKeymap);
    xkb_context_unref(FContext);
  }
  bool Loaded() const { return FState != nullptr; }
  // Layouts joined by a comma become groups of one keymap: "us,ru" has two, with us as group 0 and
  // ru as group 1.
  xkb_layout_index_t Groups() const { return xkb_keymap_num_layouts(FKeymap); }

  // The key as a backend reports it, with these modifiers held or locked.
  PhysicalKey Key(xkb_keycode_t code, const HeldModifiers& held = {}, bool capsLock = false,
                  xkb_layout_index_t group = 0) {
    // The mask is built anew on each call and replaces the whole state, so no modifier, lock or
    // group is left over from an earlier Key() call.
    xkb_mod_mask_t depressed = 0;
    if (held.Shift) depressed |= Mask(XKB_MOD_NAME_SHIFT);
    if (held.Control) depressed |= Mask(XKB_MOD_NAME_CTRL);
    if (held.Alt) depressed |= Mask(XKB_MOD_NAME_ALT);
    // xkeyboard-config puts the third-level shift on Mod5. With this bit set the Polish a key
    // produces aogonek, while its first two levels stay a and A.
    if (held.AltGr) depressed |= Mask("Mod5");
    // The arguments are the depressed, latched and locked modifiers, then the depressed, latched
    // and locked group. Caps Lock and the group go in as locked, the way a toggled key leaves
    // them. This must come before the symbol and layout are read below, since both depend on the
    // state.
    xkb_state_update_mask(FState, depressed, 0, capsLock ? Mask(XKB_MOD_NAME_CAPS) : 0, 0, 0, group);
    PhysicalKey key;
    key.Code = code;
    key.Produced = xkb_state_key_get_one_sym(FState, code);
    // Asked per key, because a key may have fewer groups than the keymap: in "us,ru" a key with a
    // single group still resolves to that one when group 1 is active. A code without any layout
    // gives XKB_LAYOUT_INVALID, and both levels then keep the defaults of PhysicalKey.
    const xkb_layout_index_t layout = xkb_state_key_get_layout(FState, code);
    if (layout != XKB_LAYOUT_INVALID) {
      key.Level1 = SymAt(code, layout, 0);
      key.Level2 = SymAt(code, layout, 1);
    }
    // Judged by the first level and not by the symbol produced, so the held modifiers cannot
    // change the answer. The keypad keysyms lie together between these two.
    key.Keypad = key.Level1 >= XKB_KEY_KP_Space && key.Level1 <= XKB_KEY_KP_Equal;
    return key;
  }

  // The first key that carries the keysym on its first level.
  xkb_keycode_t CodeOf(xkb_keysym_t sym, xkb_layout_index_t group = 0) const {
    // Goes upwards through the key codes X allows, 8 to 255, so the lowest code wins when several
    // keys carry the keysym. German plus gives 35; the keypad's plus is a different keysym,
    // KP_Add, and does not match. When no key matches, the test is marked failed but runs on with
    // code 0.
    for (xkb_keycode_t code = 8; code < 256; ++code)
      if (SymAt(code, group, 0) == sym) return code;
    ADD_FAILURE() << "keysym " << std::hex << sym << " is on no key";
    return 0;
  }

private:
  // Turns a modifier's index in this keymap into its bit: Shift has index 0 and gives 1, Mod5 has
  // index 7 and gives 0x80.
  xkb_mod_mask_t Mask(const char* name) const { return 1u << xkb_keymap_mod_get_index(FKeymap, name); }
  xkb_keysym_t SymAt(xkb_keycode_t code, xkb_layout_index_t layout, xkb_level_index_t level) const {
    const xkb_keysym_t* syms = nullptr;
    // The call returns how many keysyms the level holds, and the first is taken. A level the key
    // lacks gives 0, so Return, with one level, has 0 as its Level2. The array belongs to the
    // keymap and must not be freed.
    return xkb_keymap_key_get_syms_by_level(FKeymap, code, layout, level, &syms) > 0 ? syms[0] : 0;
  }

  xkb_context* FContext = nullptr;
  xkb_keymap* FKeymap = nullptr;
  xkb_state* FState = nullptr;
};

// The name is cut to fit the buffer. An invalid keysym writes nothing useful, and the zeroed
// buffer keeps the result a terminated string.
std::string NameOf(xkb_keysym_t s) {
  char name[64] = {};
  xkb_keysym_get_name(s, name, sizeof name);
  return name;
}

// The keys that type: a character or a dead key on their first level.
bool TypesSomething(xkb_keysym_t s) {
  // The first range holds Latin-1 and the older national keysyms, such as Cyrillic_ef at 0x6C6,
  // and ends before the ISO shifts, function keys and keypad. The dead keys lie above that end and
  // need a range of their own. The last test takes keysyms made from a code point: 0x0101F600 for
  // U+1F600 has 0x01 as its top byte.
  return (s >= XKB_KEY_space && s < 0xFE00) || (s >= XKB_KEY_dead_grave && s <= XKB_KEY_dead_greek) ||
         (s & 0xFF000000) == 0x01000000;
}

TEST(LayoutKeys, NoTwoKeysOfALayoutShareAVirtualKey) {
  for (const char* layout : {"us", "gb", "de", "fr", "pl", "ru", "es", "it", "us,ru"}) {
    Keymap keymap(layout);
    ASSERT_TRUE(keymap.Loaded()) << layout;
    for (xkb_layout_index_t group = 0; group < keymap.Groups(); ++group) {
      // Starts empty for each group, since groups share their physical keys: key 38 is rightly 'A'
      // both as us a and as ru ф.
      std::map<WORD, xkb_keycode_t> seen;
      // The typing block: the digit row to the Shift row, Space and the key
      // left of Z of 102-key keyboards (the keypad has codes of its own, and
      // keys such as keypad ( and ± no Windows layout has give VK_PACKET).
      for (xkb_keycode_t code = 10; code <= 94; ++code) {
        const PhysicalKey key = keymap.Key(code, {}, false, group);
        // Code 65 is Space and 94 the key left of Z; the codes between are skipped. Tab, Return,
        // the Shift keys and others that type nothing drop out by their first level.
        if ((code > 65 && code != 94) || !TypesSomething(key.Level1)) continue;
        SCOPED_TRACE(std::string(layout) + " group " + std::to_string(group) + ", key " + std::to_string(code));
        const WORD vk = VirtualKeyOf(key);
        EXPECT_NE(vk, 0);
        EXPECT_NE(vk, VK_PACKET) << "a key of the layout";
        // emplace keeps an existing entry, so on a clash "where" still points to the key that took
        // the virtual key first, and the message can name both.
        const auto [where, fresh] = seen.emplace(vk, code);
        EXPECT_TRUE(fresh) << "virtual key " << vk << " also on key " << where->second;
      }
    }
  }
}

TEST(LayoutKeys, LettersAndOemKeysTakeTheCodesOfWindowsLayouts) {
  struct Case {
    const char* layout;
    xkb_keysym_t level1;
    WORD vk;
  };
  // The symbol alone does not settle the code: the apostrophe is VK_OEM_3 in gb, VK_OEM_4 in it
  // and VK_OEM_7 in us. A new row must therefore name its layout, and its keysym must be on the
  // first level of a key there.
  const Case cases[] = {
      {"de", XKB_KEY_y, 'Y'},
      {"de", XKB_KEY_z, 'Z'},
      {"de", XKB_KEY_udiaeresis, VK_OEM_1},
      {"de", XKB_KEY_plus, VK_OEM_PLUS},
      {"de", XKB_KEY_numbersign, VK_OEM_2},
      {"de", XKB_KEY_odiaeresis, VK_OEM_3},
      {"de", XKB_KEY_ssharp, VK_OEM_4},
      {"de", XKB_KEY_dead_circumflex, VK_OEM_5},
      {"de", XKB_KEY_dead_acute, VK_OEM_6},
      {"de", XKB_KEY_adiaeresis, VK_OEM_7},
      {"de", XKB_KEY_less, VK_OEM_102},
      {"de", XKB_KEY_minus, VK_OEM_MINUS},
      {"fr", XKB_KEY_a, 'A'},
      {"fr", XKB_KEY_q, 'Q'},
      {"fr", XKB_KEY_z, 'Z'},
      {"fr", XKB_KEY_w, 'W'},
      {"fr", XKB_KEY_m, 'M'},
      {"fr", XKB_KEY_ampersand, '1'},
      {"fr", XKB_KEY_agrave, '0'},
      {"fr", XKB_KEY_dollar, VK_OEM_1},
      {"fr", XKB_KEY_colon, VK_OEM_2},
      {"fr", XKB_KEY_ugrave, VK_OEM_3},
      {"fr", XKB_KEY_parenright, VK_OEM_4},
      {"fr", XKB_KEY_asterisk, VK_OEM_5},
      {"fr", XKB_KEY_dead_circumflex, VK_OEM_6},
      {"fr", XKB_KEY_twosuperior, VK_OEM_7},
      {"fr", XKB_KEY_exclam, VK_OEM_8},
      {"fr", XKB_KEY_equal, VK_OEM_PLUS},
      {"fr", XKB_KEY_less, VK_OEM_102},
      {"fr", XKB_KEY_comma, VK_OEM_COMMA},
      {"fr", XKB_KEY_semicolon, VK_OEM_PERIOD},
      {"gb", XKB_KEY_grave, VK_OEM_8},
      {"gb", XKB_KEY_numbersign, VK_OEM_7},
      {"gb", XKB_KEY_apostrophe, VK_OEM_3},
      {"it", XKB_KEY_egrave, VK_OEM_1},
      {"it", XKB_KEY_apostrophe, VK_OEM_4},
      {"es", XKB_KEY_ntilde, VK_OEM_3},
      {"es", XKB_KEY_dead_acute, VK_OEM_7},
      {"us", XKB_KEY_bracketleft, VK_OEM_4},
      {"us", XKB_KEY_apostrophe, VK_OEM_7},
      {"ru", XKB_KEY_Cyrillic_ef, 'A'},
      {"ru", XKB_KEY_Cyrillic_be, VK_OEM_COMMA},
      {"ru", XKB_KEY_Cyrillic_yu, VK_OEM_PERIOD},
      {"ru", XKB_KEY_period, VK_OEM_2},
  };
  for (const Case& c : cases) {
    Keymap keymap(c.layout);
    SCOPED_TRACE(std::string(c.layout) + " " + NameOf(c.level1));
    // For de plus, CodeOf finds key 35 and Key reports it with nothing held, so the result must be
    // VK_OEM_PLUS. In us the same key 35 carries ] and is VK_OEM_6.
    EXPECT_EQ(VirtualKeyOf(keymap.Key(keymap.CodeOf(c.level1))), c.vk);
  }
}

// AltGr is a flag of its own here and not kCtrl with kAlt: the table below expects text from
// AltGr+a in pl, but none from Ctrl+Alt+a in us.
constexpr HeldModifiers kNone{}, kShift{.Shift = true}, kCtrl{.Control = true}, kAlt{.Alt = true},
    kAltGr{.AltGr = true};

TEST(LayoutKeys, PressesTypeTheTextOfTheLayout) {
  // Comes before the first TypedText is made. The 1 replaces a value already in the environment,
  // and the setting lasts for the rest of the process.
  setenv("LC_ALL", "en_US.UTF-8", 1);  // the compose table a user of that locale has
  struct Press {
    xkb_keysym_t level1;  // the key, by what its first level carries
    HeldModifiers held = kNone;
    bool capsLock = false;
  };
  struct Case {
    const char* name;
    const char* layout;
    const char* options;
    std::vector<Press> presses;
    const char* text;  // UTF-8, of all the presses together
  };
  // Control characters are the letter's low five bits: A is 0x41 and gives \x01, Z is 0x5A and
  // gives \x1A. A press that types nothing leaves no trace in the text: of the four presses from
  // Ctrl+[ to Ctrl+Backspace, Ctrl+1 adds nothing and three characters remain.
  const Case cases[] = {
      {"a A", "us", "", {{XKB_KEY_a}, {XKB_KEY_a, kShift}}, "aA"},
      {"Caps Lock, and Shift with it", "us", "", {{XKB_KEY_a, kNone, true}, {XKB_KEY_a, kShift, true}}, "Aa"},
      {"Shift+1", "us", "", {{XKB_KEY_1, kShift}}, "!"},
      {"pl AltGr+a", "pl", "", {{XKB_KEY_a, kAltGr}}, "ą"},
      {"de AltGr+q, AltGr+e", "de", "", {{XKB_KEY_q, kAltGr}, {XKB_KEY_e, kAltGr}}, "@€"},
      {"de z y (QWERTZ)", "de", "", {{XKB_KEY_z}, {XKB_KEY_y}}, "zy"},
      {"de ´ e", "de", "", {{XKB_KEY_dead_acute}, {XKB_KEY_e}}, "é"},
      {"de ` (Shift+´) a", "de", "", {{XKB_KEY_dead_acute, kShift}, {XKB_KEY_a}}, "à"},
      {"de ´ Shift+e", "de", "", {{XKB_KEY_dead_acute}, {XKB_KEY_e, kShift}}, "É"},
      {"de ^ o", "de", "", {{XKB_KEY_dead_circumflex}, {XKB_KEY_o}}, "ô"},
      {"de ´ space: the accent", "de", "", {{XKB_KEY_dead_acute}, {XKB_KEY_space}}, "´"},
      {"de ^ space", "de", "", {{XKB_KEY_dead_circumflex}, {XKB_KEY_space}}, "^"},
      {"de ´ x: both", "de", "", {{XKB_KEY_dead_acute}, {XKB_KEY_x}}, "´x"},
      {"de ^ q: both", "de", "", {{XKB_KEY_dead_circumflex}, {XKB_KEY_q}}, "^q"},
      {"de ´ then Shift (nothing) then e", "de", "", {{XKB_KEY_dead_acute}, {XKB_KEY_Shift_L}, {XKB_KEY_e}}, "é"},
      {"fr ^ e", "fr", "", {{XKB_KEY_dead_circumflex}, {XKB_KEY_e}}, "ê"},
      {"fr ¨ (Shift+^) i", "fr", "", {{XKB_KEY_dead_circumflex, kShift}, {XKB_KEY_i}}, "ï"},
      {"fr ^ space", "fr", "", {{XKB_KEY_dead_circumflex}, {XKB_KEY_space}}, "^"},
      {"fr digit row", "fr", "", {{XKB_KEY_ampersand}, {XKB_KEY_eacute}, {XKB_KEY_ampersand, kShift}}, "&é1"},
      {"ru", "ru", "", {{XKB_KEY_Cyrillic_ef}, {XKB_KEY_Cyrillic_zhe, kShift}}, "фЖ"},
      {"Compose o c", "us", "compose:ralt", {{XKB_KEY_Multi_key}, {XKB_KEY_o}, {XKB_KEY_c}}, "©"},
      {"Compose ' e", "us", "compose:ralt", {{XKB_KEY_Multi_key}, {XKB_KEY_apostrophe}, {XKB_KEY_e}}, "é"},
      {"Ctrl+A, Ctrl+Z", "us", "", {{XKB_KEY_a, kCtrl}, {XKB_KEY_z, kCtrl}}, "\x01\x1A"},
      {"ru Ctrl+ф (A)", "ru", "", {{XKB_KEY_Cyrillic_ef, kCtrl}}, "\x01"},
      {"de Ctrl+z (Z)", "de", "", {{XKB_KEY_z, kCtrl}}, "\x1A"},
      {"Ctrl+[ Ctrl+Enter Ctrl+1 Ctrl+Backspace",
       "us",
       "",
       {{XKB_KEY_bracketleft, kCtrl}, {XKB_KEY_Return, kCtrl}, {XKB_KEY_1, kCtrl}, {XKB_KEY_BackSpace, kCtrl}},
       "\x1B\n\x7F"},
      {"Enter Esc Backspace Tab",
       "us",
       "",
       {{XKB_KEY_Return}, {XKB_KEY_Escape}, {XKB_KEY_BackSpace}, {XKB_KEY_Tab}},
       "\r\x1B\b\t"},
      {"Alt+a types a (WM_SYSCHAR)", "us", "", {{XKB_KEY_a, kAlt}}, "a"},
      {"Ctrl+Alt+a types nothing", "us", "", {{XKB_KEY_a, HeldModifiers{.Control = true, .Alt = true}}}, ""},
      {"keys that type nothing", "us", "", {{XKB_KEY_Shift_L}, {XKB_KEY_F1}, {XKB_KEY_Left}, {XKB_KEY_Caps_Lock}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Keymap keymap(c.layout, c.options);
    ASSERT_TRUE(keymap.Loaded());
    // One object takes all presses of a case, since a dead key or Compose sequence must survive
    // from one press to the next. A new one for each case keeps an unfinished sequence out of the
    // following case.
    TypedText typed;
    std::string text;
    // The key is found by its first level, then read again with the modifiers held. For de ` the
    // search is for dead_acute, and Shift makes that key produce dead_grave; the next press, a,
    // then completes à.
    for (const Press& p : c.presses)
      text += typed.Press(keymap.Key(keymap.CodeOf(p.level1), p.held, p.capsLock), p.held);
    EXPECT_EQ(text, c.text);
  }
}

}  // namespace
