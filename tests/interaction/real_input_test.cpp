// Keys on real keyboard layouts and the wheel with modifiers held, through
// the X server: setxkbmap on this test's own Xvfb, key presses and wheel
// notches made by the X test extension, read by Qt's xcb plugin as a user's
// would be. No window manager: openbox takes Alt+wheel for itself.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "interaction/demo_state.h"
#include "support/posted_quit.h"
#include "support/probe.h"
#include "support/x_client.h"

namespace {

using namespace demo_state;

// What the window procedure saw: each key-down with the modifier state
// GetKeyState reports for it and the frames it drew, the releases, the wheels.
class Recorder : public ProbeForm1 {
public:
  using ProbeForm1::ProbeForm1;
  struct Down {
    UINT msg = 0;
    WPARAM vk = 0;
    int code = 0;
    bool shift = false, ctrl = false, alt = false;
    int frames = 0;
  };
  struct Wheel {
    UINT msg;
    int frames;
  };
  std::vector<Down> Downs;
  std::vector<int> Ups;
  std::vector<Wheel> Wheels;
  // Key-downs (their virtual keys) and characters in the order they came.
  std::vector<std::pair<UINT, WPARAM>> KeysAndChars;
  std::u16string Typed;  // by OnKeyPress

protected:
  void WndProc(TMessage& m) override {
    const int frames = Frames;
    const Down seen{m.Msg,
                    m.WParam,
                    int((m.LParam >> 16) & 0xFF),
                    GetKeyState(VK_SHIFT) < 0,
                    GetKeyState(VK_CONTROL) < 0,
                    GetKeyState(VK_MENU) < 0,
                    0};
    ProbeForm1::WndProc(m);
    if (m.Msg == WM_KEYDOWN || m.Msg == WM_SYSKEYDOWN) {
      Downs.push_back(seen);
      Downs.back().frames = Frames - frames;
    }
    if (m.Msg == WM_KEYUP || m.Msg == WM_SYSKEYUP) Ups.push_back(seen.code);
    if (m.Msg == WM_KEYDOWN || m.Msg == WM_SYSKEYDOWN || m.Msg == WM_CHAR || m.Msg == WM_SYSCHAR)
      KeysAndChars.push_back({m.Msg, m.WParam});
    if (m.Msg == WM_MOUSEWHEEL || m.Msg == WM_MOUSEHWHEEL) Wheels.push_back({m.Msg, Frames - frames});
  }
};

void SetLayout(const std::string& layout) {
  ASSERT_EQ(std::system(("setxkbmap -layout " + layout).c_str()), 0) << layout;
}

int Code(const std::string& keysym) {
  const int code = xclient::KeycodeOf(keysym);
  EXPECT_NE(code, 0) << keysym << " is on no key";
  return code;
}

// The demo form on screen, active, the pointer over it.
class RealInput : public testing::Test {
protected:
  void SetUp() override {
    SetLayout("us");
    form = MakeForm<Recorder>();
    form->OnKeyPress = [this](TObject*, WideChar& key) { form->Typed += key; };
    FormWindow* window = WindowOf(*form);
    form->Show();
    ASSERT_TRUE(Pump(5000, [&] { return window->Exposed(); }));
    const unsigned long id = XWindowOf(*form);
    xclient::Focus(id);
    ASSERT_TRUE(Pump(5000, [&] { return xclient::FocusedClient() == id; }));
    const xclient::Rect client = xclient::ClientRect(id);
    xclient::MoveTo(client.X + client.Width / 2, client.Y + client.Height / 2);
    xclient::Sync();
    Pump(100);
  }
  void TearDown() override {
    delete form;
    ConsumeQuitMessage();
    xclient::LockGroup(0);
    SetLayout("us -option ''");
  }

  // Holds the keys of `held` (X key codes) in order, taps `code`, lets go in
  // reverse order; returns what the window procedure saw of the tap.
  Recorder::Down Chord(const std::vector<int>& held, int code) {
    form->Downs.clear();
    form->Ups.clear();
    for (int h : held) xclient::KeyByCode(h, true);
    xclient::KeyByCode(code, true);
    xclient::KeyByCode(code, false);
    for (auto h = held.rbegin(); h != held.rend(); ++h) xclient::KeyByCode(*h, false);
    xclient::Sync();
    const int last = held.empty() ? code : held.front();
    const auto released = [&] { return std::find(form->Ups.begin(), form->Ups.end(), last) != form->Ups.end(); };
    EXPECT_TRUE(Pump(3000, released)) << "key code " << last << " not released";
    for (const Recorder::Down& d : form->Downs)
      if (d.code == code) return d;
    ADD_FAILURE() << "no key-down for key code " << code;
    return {};
  }

  Recorder* form = nullptr;
};

using Effect = std::function<void(State&)>;
const Effect kNothing = [](State&) {};

struct KeyCase {
  std::string name;
  std::vector<int> held;
  int code;
  UINT msg;
  WPARAM vk;
  Effect effect;
  int frames;
  bool shift = false, ctrl = false, alt = false;  // the state GetKeyState must report
};

// A layout and the demo's keys on it, by the symbols they carry.
struct Layout {
  const char* name;
  int altGr;                 // the key code of AltGr (ISO_Level3_Shift); 0: none (ru)
  const char* up;            // the key that steps the ambient light up: carries = or +
  const char* down;          // and down: carries - or _ (none on French: '-' is on the digit row)
  std::vector<KeyCase> oem;  // punctuation keys by code, where the layout puts them
  // The keys of A, B, M, N and T by what they carry; none: the Latin letters.
  std::vector<const char*> letters = {};
};

std::vector<KeyCase> DemoKeys(const Layout& l) {
  std::vector<KeyCase> keys;
  for (int n = 0; n < 8; ++n)
    keys.push_back({std::to_string(n),
                    {},
                    Code(std::to_string(n)),
                    WM_KEYDOWN,
                    WPARAM('0' + n),
                    [n](State& s) { Toggle(s, GL_LIGHT0 + n); },
                    1});
  const std::vector<const char*> latin = {"a", "b", "m", "n", "t"};
  const std::vector<const char*>& letter = l.letters.empty() ? latin : l.letters;
  keys.push_back({letter[0], {}, Code(letter[0]), WM_KEYDOWN, 'A', ToggleSmoothing, 1});
  keys.push_back({letter[1], {}, Code(letter[1]), WM_KEYDOWN, 'B', [](State& s) { Toggle(s, GL_BLEND); }, 1});
  keys.push_back({letter[2], {}, Code(letter[2]), WM_KEYDOWN, 'M', [](State& s) { Toggle(s, GL_FOG); }, 2});
  keys.push_back({letter[3], {}, Code(letter[3]), WM_KEYDOWN, 'N', [](State& s) { s.room = !s.room; }, 1});
  keys.push_back({letter[4], {}, Code(letter[4]), WM_KEYDOWN, 'T', [](State& s) { s.texturing = !s.texturing; }, 1});
  keys.push_back({l.up, {}, Code(l.up), WM_KEYDOWN, VK_OEM_PLUS, [](State& s) { StepAmbient(s, 0.01); }, 2});
  if (l.down)
    keys.push_back({l.down, {}, Code(l.down), WM_KEYDOWN, VK_OEM_MINUS, [](State& s) { StepAmbient(s, -0.01); }, 2});
  return keys;
}

void ExpectCase(const KeyCase& c, const Recorder::Down& seen, const State& before, Recorder& form) {
  State expected = before;
  c.effect(expected);
  EXPECT_EQ(seen.msg, c.msg);
  EXPECT_EQ(seen.vk, c.vk);
  EXPECT_EQ(seen.shift, c.shift);
  EXPECT_EQ(seen.ctrl, c.ctrl);
  EXPECT_EQ(seen.alt, c.alt);
  EXPECT_EQ(seen.frames, c.frames);
  EXPECT_EQ(Snapshot(form), expected);
}

TEST_F(RealInput, DemoKeysOemKeysAndAltGrOnEveryLayoutOfTheTable) {
  const Layout layouts[] = {
      {"us",
       92,
       "equal",
       "minus",
       {{"key 20 (- _)", {}, 20, WM_KEYDOWN, VK_OEM_MINUS, [](State& s) { StepAmbient(s, -0.01); }, 2},
        {"key 21 (= +)", {}, 21, WM_KEYDOWN, VK_OEM_PLUS, [](State& s) { StepAmbient(s, 0.01); }, 2},
        // The keypad has codes of its own; Num Lock (key 77) decides.
        {"keypad 0, Num Lock off", {}, 90, WM_KEYDOWN, VK_INSERT, kNothing, 1},
        {"Num Lock on, keypad 0", {77}, 90, WM_KEYDOWN, VK_NUMPAD0, kNothing, 1},
        {"keypad 7", {}, 79, WM_KEYDOWN, VK_NUMPAD0 + 7, kNothing, 1},
        {"keypad +", {}, 86, WM_KEYDOWN, VK_ADD, kNothing, 1},
        {"keypad -", {}, 82, WM_KEYDOWN, VK_SUBTRACT, kNothing, 1},
        {"Num Lock (off again)", {}, 77, WM_KEYDOWN, VK_NUMLOCK, kNothing, 1},
        {"keypad 0, Num Lock off again", {}, 90, WM_KEYDOWN, VK_INSERT, kNothing, 1}}},
      {"de",
       108,
       "plus",
       "minus",
       {{"key 20 (ß ?)", {}, 20, WM_KEYDOWN, VK_OEM_4, kNothing, 1},
        {"key 21 (´ `)", {}, 21, WM_KEYDOWN, VK_OEM_6, kNothing, 1},
        {"key 35 (+ *)", {}, 35, WM_KEYDOWN, VK_OEM_PLUS, [](State& s) { StepAmbient(s, 0.01); }, 2},
        {"key 61 (- _)", {}, 61, WM_KEYDOWN, VK_OEM_MINUS, [](State& s) { StepAmbient(s, -0.01); }, 2}}},
      {"fr",
       108,
       "equal",
       nullptr,
       {{"key 20 ()) °)", {}, 20, WM_KEYDOWN, VK_OEM_4, kNothing, 1},
        {"key 21 (= +)", {}, 21, WM_KEYDOWN, VK_OEM_PLUS, [](State& s) { StepAmbient(s, 0.01); }, 2},
        {"key 15 (- 6): the digit row", {}, 15, WM_KEYDOWN, '6', [](State& s) { Toggle(s, GL_LIGHT6); }, 1}}},
      {"pl",
       108,
       "equal",
       "minus",
       {{"key 20 (- _)", {}, 20, WM_KEYDOWN, VK_OEM_MINUS, [](State& s) { StepAmbient(s, -0.01); }, 2},
        {"key 21 (= +)", {}, 21, WM_KEYDOWN, VK_OEM_PLUS, [](State& s) { StepAmbient(s, 0.01); }, 2}}},
      {"gb", 108, "equal", "minus", {{"key 49 (` ¬)", {}, 49, WM_KEYDOWN, VK_OEM_8, kNothing, 1}}},
      {"es", 108, "plus", "minus", {{"key 47 (ñ)", {}, 47, WM_KEYDOWN, VK_OEM_3, kNothing, 1}}},
      {"it", 108, "plus", "minus", {{"key 34 (è)", {}, 34, WM_KEYDOWN, VK_OEM_1, kNothing, 1}}},
      {"ru",
       0,
       "equal",
       "minus",
       {{"key 59 (б)", {}, 59, WM_KEYDOWN, VK_OEM_COMMA, kNothing, 1}},
       {"Cyrillic_ef", "Cyrillic_i", "Cyrillic_softsign", "Cyrillic_te", "Cyrillic_ie"}},
  };
  for (const Layout& l : layouts) {
    SetLayout(l.name);
    if (l.altGr) ASSERT_EQ(xclient::KeysymNameAt(l.altGr), "ISO_Level3_Shift") << l.name;
    std::vector<KeyCase> cases = DemoKeys(l);
    cases.insert(cases.end(), l.oem.begin(), l.oem.end());
    // AltGr counts as Ctrl and Alt: every demo key gives its code in a plain
    // key-down, does nothing and draws its one frame.
    for (KeyCase k : l.altGr ? DemoKeys(l) : std::vector<KeyCase>{}) {
      k.name = "AltGr+" + k.name;
      k.held = {l.altGr};
      k.effect = kNothing;
      k.frames = 1;
      k.ctrl = k.alt = true;
      cases.push_back(k);
    }
    // The ambient keys with Shift (+ on US) only draw.
    cases.push_back(
        {std::string("Shift+") + l.up, {Code("Shift_L")}, Code(l.up), WM_KEYDOWN, VK_OEM_PLUS, kNothing, 1, true});
    for (const KeyCase& c : cases) {
      SCOPED_TRACE(std::string(l.name) + ": " + c.name);
      const State before = Snapshot(*form);
      const Recorder::Down seen = Chord(c.held, c.code);
      ExpectCase(c, seen, before, *form);
    }
  }
}

TEST_F(RealInput, AltMakesASystemKeyUnlessCtrlIsHeldToo) {
  const int three = Code("3"), alt = Code("Alt_L"), ctrl = Code("Control_L");
  const KeyCase cases[] = {
      {"Alt+3", {alt}, three, WM_SYSKEYDOWN, '3', kNothing, 1, false, false, true},
      {"Ctrl+3", {ctrl}, three, WM_KEYDOWN, '3', kNothing, 1, false, true, false},
      {"Ctrl+Alt+3", {ctrl, alt}, three, WM_KEYDOWN, '3', kNothing, 1, false, true, true},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    const State before = Snapshot(*form);
    ExpectCase(c, Chord(c.held, c.code), before, *form);
  }
}

// The layout group the server reports with each key picks the symbols.
TEST_F(RealInput, TheActiveGroupOfATwoLayoutKeymapDecides) {
  SetLayout("us,de");
  const struct {
    int group, code;
    WPARAM vk;
    Effect effect;
    int frames;
  } cases[] = {
      {0, 20, VK_OEM_MINUS, [](State& s) { StepAmbient(s, -0.01); }, 2}, {1, 20, VK_OEM_4, kNothing, 1},
      {1, 35, VK_OEM_PLUS, [](State& s) { StepAmbient(s, 0.01); }, 2},   {0, 35, VK_OEM_6, kNothing, 1},
      {1, 61, VK_OEM_MINUS, [](State& s) { StepAmbient(s, -0.01); }, 2},
  };
  form->SetNatezenieSwiatlaOtoczenia(0.5f);
  for (const auto& c : cases) {
    SCOPED_TRACE("group " + std::to_string(c.group) + ", key " + std::to_string(c.code));
    xclient::LockGroup(c.group);
    const State before = Snapshot(*form);
    ExpectCase({"", {}, c.code, WM_KEYDOWN, c.vk, c.effect, c.frames}, Chord({}, c.code), before, *form);
  }
}

// A two-layout us,ru keymap: on the Russian group the demo's letters are the
// keys at the US letters' places, and type Cyrillic.
TEST_F(RealInput, TheDemoKeysOfTheRussianGroupOfAUsRuKeymap) {
  SetLayout("us,ru");
  xclient::LockGroup(1);
  const struct {
    int code;
    WPARAM vk;
    Effect effect;
    int frames;
    char16_t typed;
  } cases[] = {
      {38, 'A', ToggleSmoothing, 1, u'ф'},
      {56, 'B', [](State& s) { Toggle(s, GL_BLEND); }, 1, u'и'},
      {58, 'M', [](State& s) { Toggle(s, GL_FOG); }, 2, u'ь'},
      {21, VK_OEM_PLUS, [](State& s) { StepAmbient(s, 0.01); }, 2, u'='},
      {20, VK_OEM_MINUS, [](State& s) { StepAmbient(s, -0.01); }, 2, u'-'},
      {59, VK_OEM_COMMA, kNothing, 1, u'б'},
  };
  form->SetNatezenieSwiatlaOtoczenia(0.5f);
  for (const auto& c : cases) {
    SCOPED_TRACE("key " + std::to_string(c.code));
    const State before = Snapshot(*form);
    form->Typed.clear();
    ExpectCase({"", {}, c.code, WM_KEYDOWN, c.vk, c.effect, c.frames}, Chord({}, c.code), before, *form);
    EXPECT_EQ(form->Typed, std::u16string(1, c.typed));
  }
}

// Windows reports AltGr as Ctrl and Alt, in a plain key-down: the view's own
// keys act as they do with Ctrl. Alt alone makes a system key they ignore.
TEST_F(RealInput, EnterWithAltGrTogglesMaximisedAsWithCtrlButNotWithAlt) {
  SetLayout("pl");
  const int enter = Code("Return");
  const struct {
    const char* name;
    int held;
    UINT msg;
    bool toggles;
  } cases[] = {
      {"AltGr+Enter", 108, WM_KEYDOWN, true},
      {"AltGr+Enter again", 108, WM_KEYDOWN, true},
      {"Alt+Enter", Code("Alt_L"), WM_SYSKEYDOWN, false},
      {"Ctrl+Enter", Code("Control_L"), WM_KEYDOWN, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const bool was = form->FMaximized;
    const Recorder::Down seen = Chord({c.held}, enter);
    EXPECT_EQ(seen.msg, c.msg);
    EXPECT_EQ(seen.vk, WPARAM(VK_RETURN));
    EXPECT_EQ(form->FMaximized, c.toggles ? !was : was);
  }
}

// Each notch zooms one step, away from the user farther, whatever is held.
TEST_F(RealInput, TheWheelZoomsOneStepWithShiftCtrlAltAltGrOrNothingHeld) {
  SetLayout("pl");
  const struct {
    const char* name;
    int code;  // 0: nothing held
  } modifiers[] = {
      {"nothing", 0}, {"Shift", Code("Shift_L")}, {"Ctrl", Code("Control_L")}, {"Alt", Code("Alt_L")}, {"AltGr", 108}};
  for (const auto& m : modifiers) {
    for (const auto& [button, factor] : {std::pair{4, 1.1}, std::pair{5, 0.9}}) {
      SCOPED_TRACE(std::string(m.name) + (button == 4 ? ", away" : ", toward"));
      const float before = form->FR;
      form->Wheels.clear();
      form->Ups.clear();
      if (m.code) xclient::KeyByCode(m.code, true);
      xclient::Button(button, true);
      xclient::Button(button, false);
      if (m.code) xclient::KeyByCode(m.code, false);
      xclient::Sync();
      EXPECT_TRUE(Pump(3000, [&] { return !form->Wheels.empty() && (!m.code || !form->Ups.empty()); }));
      Pump(50);
      ASSERT_EQ(form->Wheels.size(), 1u);
      EXPECT_EQ(form->Wheels[0].msg, WM_MOUSEWHEEL);
      EXPECT_EQ(form->Wheels[0].frames, 1);
      EXPECT_EQ(form->FR, float(factor * double(before)));
    }
  }
}

// Characters as UTF-8, for readable failures; a lone surrogate as U+FFFD.
std::string Utf8(const std::u16string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    else if (c >= 0xD800 && c < 0xE000)
      c = 0xFFFD;
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
    } else if (c < 0x10000) {
      out += {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
    } else {
      out += {char(0xF0 | (c >> 18)), char(0x80 | ((c >> 12) & 0x3F)), char(0x80 | ((c >> 6) & 0x3F)),
              char(0x80 | (c & 0x3F))};
    }
  }
  return out;
}

// One key tapped with keys held around it, by the keysym names the layout
// has now; "AltGr" is key code 108.
struct Tap {
  std::vector<std::string> held;
  std::string key;
};

int CodeOfName(const std::string& name) { return name == "AltGr" ? 108 : Code(name); }

bool IsModifierKey(WPARAM vk) { return vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU; }

// Layout x key -> the virtual key of its key-down and the characters after
// it, through the X server (setxkbmap, XTest): WM_CHAR after the key-down
// that typed it, OnKeyPress with each UTF-16 unit.
TEST_F(RealInput, EachLayoutsKeysGiveWindowsCodesAndTheirCharacters) {
  struct Case {
    const char* name;
    const char* layout;  // setxkbmap's arguments after -layout
    std::vector<Tap> taps;
    std::vector<WPARAM> vks;  // the key-downs of the tapped keys (not the held ones)
    std::u16string text;
  };
  const Case cases[] = {
      {"de OEM keys",
       "de",
       {{{}, "udiaeresis"},
        {{}, "plus"},
        {{}, "numbersign"},
        {{}, "odiaeresis"},
        {{}, "ssharp"},
        {{}, "adiaeresis"},
        {{}, "less"},
        {{}, "minus"}},
       {VK_OEM_1, VK_OEM_PLUS, VK_OEM_2, VK_OEM_3, VK_OEM_4, VK_OEM_7, VK_OEM_102, VK_OEM_MINUS},
       u"ü+#ößä<-"},
      {"de y z", "de", {{{}, "y"}, {{}, "z"}}, {'Y', 'Z'}, u"yz"},
      {"de ´ e: é", "de", {{{}, "dead_acute"}, {{}, "e"}}, {VK_OEM_6, 'E'}, u"é"},
      {"de ` (Shift+´) Shift+a: À", "de", {{{"Shift_L"}, "dead_acute"}, {{"Shift_L"}, "a"}}, {VK_OEM_6, 'A'}, u"À"},
      {"de ^ space: ^", "de", {{{}, "dead_circumflex"}, {{}, "space"}}, {VK_OEM_5, VK_SPACE}, u"^"},
      {"de ´ x: both", "de", {{{}, "dead_acute"}, {{}, "x"}}, {VK_OEM_6, 'X'}, u"´x"},
      {"de AltGr+q AltGr+e", "de", {{{"AltGr"}, "q"}, {{"AltGr"}, "e"}}, {'Q', 'E'}, u"@€"},
      {"fr OEM keys",
       "fr",
       {{{}, "dollar"},
        {{}, "colon"},
        {{}, "ugrave"},
        {{}, "parenright"},
        {{}, "asterisk"},
        {{}, "twosuperior"},
        {{}, "exclam"},
        {{}, "equal"},
        {{}, "less"}},
       {VK_OEM_1, VK_OEM_2, VK_OEM_3, VK_OEM_4, VK_OEM_5, VK_OEM_7, VK_OEM_8, VK_OEM_PLUS, VK_OEM_102},
       u"$:ù)*²!=<"},
      {"fr letters and digits",
       "fr",
       {{{}, "a"}, {{}, "q"}, {{}, "z"}, {{}, "w"}, {{}, "m"}, {{}, "eacute"}, {{"Shift_L"}, "eacute"}},
       {'A', 'Q', 'Z', 'W', 'M', '2', '2'},
       u"aqzwmé2"},
      {"fr ^ e: ê", "fr", {{{}, "dead_circumflex"}, {{}, "e"}}, {VK_OEM_6, 'E'}, u"ê"},
      {"pl AltGr+a: ą", "pl", {{{"AltGr"}, "a"}}, {'A'}, u"ą"},
      {"ru",
       "ru",
       {{{}, "Cyrillic_ef"}, {{}, "Cyrillic_zhe"}, {{"Shift_L"}, "Cyrillic_ya"}},
       {'A', VK_OEM_1, 'Z'},
       u"фжЯ"},
      {"ru Ctrl+ф: 0x01", "ru", {{{"Control_L"}, "Cyrillic_ef"}}, {'A'}, u"\x01"},
      {"Ctrl+A Ctrl+Z Backspace Tab",
       "us",
       {{{"Control_L"}, "a"}, {{"Control_L"}, "z"}, {{}, "BackSpace"}, {{}, "Tab"}},
       {'A', 'Z', VK_BACK, VK_TAB},
       u"\x01\x1A\b\t"},
      {"Shift and Caps Lock",
       "us",
       {{{"Shift_L"}, "a"}, {{}, "Caps_Lock"}, {{}, "a"}, {{"Shift_L"}, "a"}, {{}, "Caps_Lock"}},
       {'A', VK_CAPITAL, 'A', 'A', VK_CAPITAL},
       u"AAa"},
      {"Compose o c: ©", "us -option compose:ralt", {{{}, "Multi_key"}, {{}, "o"}, {{}, "c"}}, {0, 'O', 'C'}, u"©"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.layout) + ": " + c.name);
    SetLayout(c.layout);
    form->KeysAndChars.clear();
    form->Typed.clear();
    form->Ups.clear();
    std::size_t releases = 0;
    for (const Tap& t : c.taps) {
      std::vector<int> held;
      for (const std::string& h : t.held) held.push_back(CodeOfName(h));
      const int code = CodeOfName(t.key);
      for (int h : held) xclient::KeyByCode(h, true);
      xclient::KeyByCode(code, true);
      xclient::KeyByCode(code, false);
      for (auto h = held.rbegin(); h != held.rend(); ++h) xclient::KeyByCode(*h, false);
      releases += 1 + held.size();
    }
    xclient::Sync();
    EXPECT_TRUE(Pump(3000, [&] { return form->Ups.size() >= releases; }));
    std::vector<WPARAM> vks;
    std::u16string chars;
    bool afterItsKeyDown = false;
    for (const auto& [msg, wparam] : form->KeysAndChars) {
      if (msg == WM_CHAR || msg == WM_SYSCHAR) {
        EXPECT_TRUE(afterItsKeyDown) << "character " << wparam << " before the key-down that typed it";
        EXPECT_EQ(msg, UINT(WM_CHAR));
        chars += char16_t(wparam);
      } else if (IsModifierKey(wparam)) {
        afterItsKeyDown = false;
      } else {
        afterItsKeyDown = true;
        vks.push_back(wparam);
      }
    }
    EXPECT_EQ(vks, c.vks);
    EXPECT_EQ(Utf8(chars), Utf8(c.text));
    EXPECT_EQ(Utf8(form->Typed), Utf8(c.text));
  }
}

// A held key repeats its character with each key-down (the server's own
// auto-repeat).
TEST_F(RealInput, AHeldKeyRepeatsItsCharacter) {
  if (!xclient::AutoRepeatOn()) GTEST_SKIP() << "the X server does not repeat keys";
  SetLayout("fr");
  const int e = Code("eacute");
  xclient::SetRepeat(150, 25);
  form->KeysAndChars.clear();
  form->Typed.clear();
  xclient::KeyByCode(e, true);
  xclient::Sync();
  Pump(450);
  xclient::KeyByCode(e, false);
  xclient::Sync();
  EXPECT_TRUE(Pump(3000, [&] { return !form->Ups.empty(); }));
  xclient::SetRepeat(660, 40);
  ASSERT_GE(form->Typed.size(), 3u) << "a held key repeats";
  EXPECT_EQ(form->Typed, std::u16string(form->Typed.size(), u'é'));
  std::vector<std::pair<UINT, WPARAM>> expected;
  for (std::size_t i = 0; i < form->Typed.size(); ++i) {
    expected.push_back({WM_KEYDOWN, '2'});
    expected.push_back({WM_CHAR, u'é'});
  }
  EXPECT_EQ(form->KeysAndChars, expected);
}

// Alt with a character key: WM_SYSCHAR, which raises no OnKeyPress.
TEST_F(RealInput, AltWithACharacterKeyGivesASystemCharacter) {
  const int alt = Code("Alt_L"), x = Code("x");
  form->KeysAndChars.clear();
  xclient::KeyByCode(alt, true);
  xclient::KeyByCode(x, true);
  xclient::KeyByCode(x, false);
  xclient::KeyByCode(alt, false);
  xclient::Sync();
  EXPECT_TRUE(Pump(3000, [&] { return form->Ups.size() >= 2; }));
  const std::vector<std::pair<UINT, WPARAM>> expected{
      {WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, 'X'}, {WM_SYSCHAR, 'x'}};
  EXPECT_EQ(form->KeysAndChars, expected);
  EXPECT_TRUE(form->Typed.empty());
}

// A sentence typed as a user's input tool types it, a character at a time: on
// the layout's own keys where it has the character, on a spare key code
// mapped for it (VK_PACKET) where it lacks it, on the US layout and on the
// German one; a character beyond the BMP comes as its surrogate pair.
TEST_F(RealInput, ATypedSentenceWithAccentsComesBackThroughOnKeyPress) {
  const std::u32string sentence = U"Noël: crème brûlée à 5 € — déjà vu? Straße 😀";
  const std::u16string expected = u"Noël: crème brûlée à 5 € — déjà vu? Straße 😀";
  for (const char* layout : {"us", "de"}) {
    SCOPED_TRACE(layout);
    SetLayout(layout);
    form->Typed.clear();
    form->KeysAndChars.clear();
    for (char32_t c : sentence) {
      const std::size_t units = form->Typed.size() + (c > 0xFFFF ? 2 : 1);
      EXPECT_TRUE(xclient::TypeCharacter(c, [&] { return Pump(5000, [&] { return form->Typed.size() >= units; }); }))
          << "U+" << std::hex << unsigned(c) << " did not come";
    }
    Pump(100);
    EXPECT_EQ(form->Typed, expected) << Utf8(form->Typed);
    EXPECT_EQ(form->Typed.size(), expected.size()) << "😀 as two units";
    for (const auto& [msg, wparam] : form->KeysAndChars) {
      if (msg == WM_KEYDOWN) EXPECT_NE(wparam, 0u) << "a key-down without a code";
    }
  }
}

}  // namespace
