// The demo's keys through the key events a backend reports (the X key code
// and keysyms): the codes the layer gives the physical keys, what each key
// switches and how many frames it draws, that modifiers block every command,
// and the ambient steps in single precision.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <vector>

#include "interaction/demo_state.h"
#include "interaction/typed_input.h"
#include "support/modal_watch.h"

namespace {

using namespace input;
using namespace demo_state;

// Records the key-down messages the window procedure sees.
class KeyRecorder : public ProbeForm1 {
public:
  using ProbeForm1::ProbeForm1;
  // Filled before the base class handles the message, so each entry is the message as it was
  // delivered, whatever the form then does to it.
  std::vector<std::pair<UINT, WPARAM>> Downs;
  // Key-downs and characters, as the form's handling left them, with lParam.
  struct Seen {
    // Taken after the base class has run, so these values show changes the handling made; a
    // character that a handler dropped appears here with WParam 0.
    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
    // Lets a test compare message, wParam and lParam in one expectation.
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> KeysAndChars;

protected:
  // Records on both sides of the base call because `m` is a reference that handling may rewrite. A
  // message sent from inside the base call would land in KeysAndChars ahead of the one that caused
  // it, so the list is in order of completion.
  void WndProc(TMessage& m) override {
    if (m.Msg == WM_KEYDOWN || m.Msg == WM_SYSKEYDOWN) Downs.push_back({m.Msg, m.WParam});
    ProbeForm1::WndProc(m);
    if (m.Msg == WM_KEYDOWN || m.Msg == WM_SYSKEYDOWN || m.Msg == WM_CHAR || m.Msg == WM_SYSCHAR)
      KeysAndChars.push_back({m.Msg, m.WParam, m.LParam});
  }
};

// A tap that must change nothing and still draw its one frame.
void ExpectOnlyAFrame(KeyRecorder& form, TypedInput& in, const Key& key) {
  const State before = Snapshot(form);
  // Reset right before the tap, so that frames drawn by earlier steps don't count towards the one
  // expected.
  form.Frames = 0;
  in.Tap(key);
  EXPECT_EQ(Snapshot(form), before);
  EXPECT_EQ(form.Frames, 1);
}

// A key of the demo, on the US layout.
struct DemoKey {
  // Doubles as the lookup key of KeyNamed and as the label in failure traces.
  const char* name;
  // X key code, unshifted keysym, shifted keysym, with no modifier held. Tests that need a
  // modifier or Caps Lock copy it and set Held or Produced on the copy.
  Key plain;
};

// The first eight entries must stay the digits 0 to 7 in that order:
// EachDemoKeySwitchesItsStateAndDrawsItsFrames pairs entry n with GL_LIGHT0 + n.
const DemoKey kDemoKeys[] = {
    {"0", {19, XK_0, XK_parenright}},  {"1", {10, XK_1, XK_exclam}},
    {"2", {11, XK_2, XK_at}},          {"3", {12, XK_3, XK_numbersign}},
    {"4", {13, XK_4, XK_dollar}},      {"5", {14, XK_5, XK_percent}},
    {"6", {15, XK_6, XK_asciicircum}}, {"7", {16, XK_7, XK_ampersand}},
    {"=", {21, XK_equal, XK_plus}},    {"-", {20, XK_minus, XK_underscore}},
    {"A", {38, XK_a, XK_A}},           {"B", {56, XK_b, XK_B}},
    {"M", {58, XK_m, XK_M}},           {"N", {57, XK_n, XK_N}},
    {"T", {28, XK_t, XK_T}},
};

// Matches the exact text, so "a" is not found where "A" is. An unknown name throws instead of
// returning a wrong key, and the reference stays valid because it points into the constant table.
const Key& KeyNamed(const char* name) {
  for (const DemoKey& k : kDemoKeys)
    if (std::string(k.name) == name) return k.plain;
  throw std::logic_error(name);
}

using Keys = TypedInputTest<KeyRecorder>;

TEST_F(Keys, TheLayerGivesEachPhysicalKeyItsVirtualKeyCode) {
  struct Case {
    const char* name;
    Key key;
    WPARAM vk;
  };
  // The fourth value of a key is the keysym produced under the modifiers. On the main block it
  // must not matter: Shift+1 produces XK_exclam and still expects '1'. On the keypad it decides:
  // key code 90 expects VK_NUMPAD0 when it produces XK_KP_0, but VK_INSERT when it produces
  // XK_KP_Insert.
  const Case cases[] = {
      {"a", {38, XK_a, XK_A}, 'A'},
      {"a with Caps Lock", {38, XK_a, XK_A, XK_A}, 'A'},
      {"Shift+a", {38, XK_a, XK_A, XK_A, kShift}, 'A'},
      {"t", {28, XK_t, XK_T}, 'T'},
      {"1", {10, XK_1, XK_exclam}, '1'},
      {"Shift+1 is !", {10, XK_1, XK_exclam, XK_exclam, kShift}, '1'},
      {"0", {19, XK_0, XK_parenright}, '0'},
      {"Shift+0 is )", {19, XK_0, XK_parenright, XK_parenright, kShift}, '0'},
      {"Shift+7 is &", {16, XK_7, XK_ampersand, XK_ampersand, kShift}, '7'},
      {"9", {18, XK_9, XK_parenleft}, '9'},
      {"=", {21, XK_equal, XK_plus}, 187},
      {"Shift+= is +", {21, XK_equal, XK_plus, XK_plus, kShift}, 187},
      {"-", {20, XK_minus, XK_underscore}, 189},
      {"Shift+- is _", {20, XK_minus, XK_underscore, XK_underscore, kShift}, 189},
      {"keypad +", {86, XK_KP_Add, XK_KP_Add, 0, {}, true}, VK_ADD},
      {"keypad -", {82, XK_KP_Subtract, XK_KP_Subtract, 0, {}, true}, VK_SUBTRACT},
      {"keypad 0", {90, XK_KP_Insert, XK_KP_0, XK_KP_0, {}, true}, VK_NUMPAD0},
      {"keypad 7", {79, XK_KP_Home, XK_KP_7, XK_KP_7, {}, true}, VK_NUMPAD0 + 7},
      {"keypad 0 without Num Lock", {90, XK_KP_Insert, XK_KP_0, XK_KP_Insert, {}, true}, VK_INSERT},
      {"Return", {36, XK_Return}, VK_RETURN},
      {"keypad Enter", {104, XK_KP_Enter, 0, 0, {}, true}, VK_RETURN},
      {"Escape", {9, XK_Escape}, VK_ESCAPE},
      {"F1", {67, XK_F1}, VK_F1},
      {"F2", {68, XK_F2}, VK_F1 + 1},
      {"Backspace", {22, XK_BackSpace}, VK_BACK},
      {"Tab", {23, XK_Tab, XK_ISO_Left_Tab}, VK_TAB},
      {"Left", {113, XK_Left}, VK_LEFT},
  };
  ModalWatch watch;  // answers F1's box
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form->Downs.clear();
    in->Tap(c.key);
    // Has to be an ASSERT, since the next lines index element 0.
    ASSERT_EQ(form->Downs.size(), 1u) << "a release is no key-down";
    EXPECT_EQ(form->Downs[0].first, WM_KEYDOWN);
    EXPECT_EQ(form->Downs[0].second, c.vk);
  }
  // Alt makes a system key; with Ctrl held too (AltGr is both) it stays a
  // plain key, as on Windows.
  const std::pair<Key, UINT> held[] = {
      {{38, XK_a, XK_A, XK_a, kAlt}, WM_SYSKEYDOWN},
      {{38, XK_a, XK_A, XK_A, kAlt | kShift}, WM_SYSKEYDOWN},
      {{38, XK_a, XK_A, XK_a, kAlt | kCtrl}, WM_KEYDOWN},
      {{38, XK_a, XK_A, XK_aogonek, kAltGr}, WM_KEYDOWN},  // AltGr+a on a Polish layout: ą
  };
  for (const auto& [key, msg] : held) {
    SCOPED_TRACE(msg);
    form->Downs.clear();
    in->Tap(key);
    ASSERT_EQ(form->Downs.size(), 1u);
    // The code is 'A' in all four cases, even where AltGr produces XK_aogonek; the modifiers
    // change only which message carries it.
    EXPECT_EQ(form->Downs[0], std::make_pair(msg, WPARAM('A')));
  }
}

TEST_F(Keys, EachDemoKeySwitchesItsStateAndDrawsItsFrames) {
  struct Case {
    const char* key;
    // Applied to a snapshot taken just before the tap. The whole State is then compared, so a key
    // that also switched something else in it would fail.
    std::function<void(State&)> effect;
    int frames;
  };
  // The inner lambda takes `cap` by value because it is stored in `cases` and runs after this call
  // has returned; a reference would dangle.
  const auto toggle = [](GLenum cap) { return [cap](State& s) { s.on[Index(cap)] = !s.on[Index(cap)]; }; };
  std::vector<Case> cases;
  // OpenGL numbers its lights consecutively, so n = 3 gives key "3" and GL_LIGHT3.
  for (int n = 0; n < 8; ++n) cases.push_back({kDemoKeys[n].name, toggle(GL_LIGHT0 + n), 1});
  // The two A rows belong together and in this order: the first expects smoothing to go on, the
  // second off. That leaves it off again for the Caps Lock round.
  cases.push_back({"A",
                   [](State& s) {
                     for (GLenum cap : {GL_POINT_SMOOTH, GL_LINE_SMOOTH, GL_POLYGON_SMOOTH}) s.on[Index(cap)] = true;
                   },
                   1});
  cases.push_back({"A",
                   [](State& s) {
                     for (GLenum cap : {GL_POINT_SMOOTH, GL_LINE_SMOOTH, GL_POLYGON_SMOOTH}) s.on[Index(cap)] = false;
                   },
                   1});
  cases.push_back({"B", toggle(GL_BLEND), 1});
  cases.push_back({"M", toggle(GL_FOG), 2});
  cases.push_back({"M", toggle(GL_FOG), 2});
  cases.push_back({"N", [](State& s) { s.room = !s.room; }, 1});
  cases.push_back({"T", [](State& s) { s.texturing = !s.texturing; }, 1});
  // The ambient keys run the lighting set-up, which switches lights 1 to 4
  // and blending on again.
  const auto relight = [](State& s) {
    // Lights 0 and 5 to 7 are absent, so they are expected to keep whatever the digit keys left
    // them at.
    for (GLenum cap : {GL_LIGHT1, GL_LIGHT2, GL_LIGHT3, GL_LIGHT4, GL_BLEND, GL_LIGHTING}) s.on[Index(cap)] = true;
  };
  // 0.01 is a double, so the sum is made in double and rounded to float at each step. The comma
  // runs `relight` after the assignment.
  cases.push_back({"=", [=](State& s) { s.ambient = std::min(float(s.ambient + 0.01), 1.0f), relight(s); }, 2});
  cases.push_back({"=", [=](State& s) { s.ambient = std::min(float(s.ambient + 0.01), 1.0f), relight(s); }, 2});
  // Two steps up and one down per round keep the value between the limits; clamping is left to
  // AmbientStepsAccumulateInSinglePrecisionAndClamp.
  cases.push_back({"-", [=](State& s) { s.ambient = std::max(float(s.ambient - 0.01), 0.0f), relight(s); }, 2});

  for (bool capsLock : {false, true}) {
    for (const Case& c : cases) {
      Key key = KeyNamed(c.key);
      // Caps Lock affects letters only. The range test skips the other keys, whose shifted
      // keysyms, such as XK_exclam or XK_underscore, lie outside A to Z.
      if (capsLock && key.Level2 >= XK_A && key.Level2 <= XK_Z) key.Produced = key.Level2;
      SCOPED_TRACE(std::string(c.key) + (capsLock ? " with Caps Lock" : ""));
      // Read anew for each row, so toggles left over from earlier rows, or from the first round,
      // don't upset the expectation.
      State expected = Snapshot(*form);
      c.effect(expected);
      form->Frames = 0;
      in->Tap(key);
      EXPECT_EQ(Snapshot(*form), expected);
      EXPECT_EQ(form->Frames, c.frames);
    }
  }
}

TEST_F(Keys, WithShiftCtrlAltOrAltGrNoKeyActsAndOneFrameIsDrawn) {
  const std::pair<const char*, HeldModifiers> modifiers[] = {
      {"Shift", kShift}, {"Ctrl", kCtrl}, {"Alt", kAlt}, {"AltGr", kAltGr}};
  for (const auto& [name, held] : modifiers) {
    for (const DemoKey& k : kDemoKeys) {
      SCOPED_TRACE(std::string(name) + "+" + k.name);
      Key key = k.plain;
      key.Held = held;
      // Shift makes X report the second level, so Shift+1 arrives as XK_exclam; the other
      // modifiers leave Produced unset.
      if (held.Shift) key.Produced = key.Level2;
      ExpectOnlyAFrame(*form, *in, key);
    }
  }
}

TEST_F(Keys, KeysOutsideTheTableChangeNothingAndDrawOneFrame) {
  // The light keys end at 7, hence 8 and 9. The keypad rows show that its digits and signs, which
  // have virtual key codes of their own, don't stand in for the main block's.
  const std::pair<const char*, Key> cases[] = {
      {"8", {17, XK_8, XK_asterisk}},
      {"9", {18, XK_9, XK_parenleft}},
      {"Backspace (8)", {22, XK_BackSpace}},
      {"Tab (9)", {23, XK_Tab, XK_ISO_Left_Tab}},
      {"keypad 0", {90, XK_KP_Insert, XK_KP_0, XK_KP_0, {}, true}},
      {"keypad 1", {87, XK_KP_End, XK_KP_1, XK_KP_1, {}, true}},
      {"keypad 5", {84, XK_KP_Begin, XK_KP_5, XK_KP_5, {}, true}},
      {"keypad 7", {79, XK_KP_Home, XK_KP_7, XK_KP_7, {}, true}},
      {"keypad +", {86, XK_KP_Add, XK_KP_Add, 0, {}, true}},
      {"keypad -", {82, XK_KP_Subtract, XK_KP_Subtract, 0, {}, true}},
      {"keypad 0 without Num Lock", {90, XK_KP_Insert, XK_KP_0, XK_KP_Insert, {}, true}},
      {"Left", {113, XK_Left}},
      {"Up", {111, XK_Up}},
      {"Right", {114, XK_Right}},
      {"Down", {116, XK_Down}},
      {"F2", {68, XK_F2}},
      {"F12", {96, XK_F12}},
      {"Space", {65, XK_space}},
      {"C", {54, XK_c, XK_C}},
  };
  for (const auto& [name, key] : cases) {
    SCOPED_TRACE(name);
    ExpectOnlyAFrame(*form, *in, key);
  }
}

TEST_F(Keys, AutoRepeatGivesAKeyDownPerRepeat) {
  const State before = Snapshot(*form);
  form->Downs.clear();
  // One press and four repeats make five key-downs. The odd count matters: after an even number of
  // toggles the light would be back where it began.
  in->Hold(KeyNamed("0"), 4);
  EXPECT_EQ(form->Downs.size(), 5u);
  EXPECT_EQ(form->Frames, 5);
  EXPECT_NE(Snapshot(*form).on[Index(GL_LIGHT0)], before.on[Index(GL_LIGHT0)]) << "five toggles";

  form->Frames = 0;
  in->Hold(KeyNamed("="), 9);
  // Ten key-downs of 0.01 each, at two frames apiece, give 0.1 and 20 frames; the tolerance
  // absorbs float rounding.
  EXPECT_NEAR(form->GetNatezenieSwiatlaOtoczenia(), 0.1, 1e-6);
  EXPECT_EQ(form->Frames, 20);
}

TEST_F(Keys, AmbientStepsAccumulateInSinglePrecisionAndClamp) {
  ASSERT_EQ(form->GetNatezenieSwiatlaOtoczenia(), 0.0f);
  const Key& plus = KeyNamed("=");
  const Key& minus = KeyNamed("-");
  for (int i = 0; i < 100; ++i) in->Tap(plus);
  // A hundred rounded steps fall about 7e-7 short of 1. Accumulating in double would land far
  // closer to 1 and fail here.
  EXPECT_NEAR(form->GetNatezenieSwiatlaOtoczenia(), 0.9999993, 5e-8);
  EXPECT_LT(form->GetNatezenieSwiatlaOtoczenia(), 1.0f);
  // Step 101 would reach about 1.01 and is cut to exactly 1.
  in->Tap(plus);
  EXPECT_EQ(form->GetNatezenieSwiatlaOtoczenia(), 1.0f);

  // At the limit the lighting set-up still runs (blending comes back) and two
  // frames are drawn.
  in->Tap(KeyNamed("B"));
  // Both were on after the last ambient step, so these taps switch them off. The ASSERTs confirm
  // it, as otherwise the later checks that they are on would prove nothing.
  in->Tap(KeyNamed("2"));
  ASSERT_FALSE(glIsEnabled(GL_BLEND));
  ASSERT_FALSE(glIsEnabled(GL_LIGHT2));
  form->Frames = 0;
  in->Tap(plus);
  EXPECT_EQ(form->GetNatezenieSwiatlaOtoczenia(), 1.0f);
  EXPECT_EQ(form->Frames, 2);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_LIGHT2));
  // Four elements because this query writes a full RGBA colour.
  GLfloat model[4];
  glGetFloatv(GL_LIGHT_MODEL_AMBIENT, model);
  EXPECT_EQ(model[0], 1.0f);

  for (int i = 0; i < 100; ++i) in->Tap(minus);
  // The way down doesn't retrace the rounding of the way up, so a small positive rest remains; one
  // more step would go below zero and is clamped to 0.
  EXPECT_NEAR(form->GetNatezenieSwiatlaOtoczenia(), 6.59e-7, 1e-9);
  in->Tap(minus);
  EXPECT_EQ(form->GetNatezenieSwiatlaOtoczenia(), 0.0f);
  // The previous step switched blending on, so B switches it off, letting the last check show that
  // the set-up ran at the lower limit too.
  in->Tap(KeyNamed("B"));
  form->Frames = 0;
  in->Tap(minus);
  EXPECT_EQ(form->GetNatezenieSwiatlaOtoczenia(), 0.0f);
  EXPECT_EQ(form->Frames, 2);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
}

TEST_F(Keys, PointSmoothingAloneDecidesTheDirectionOfA) {
  // Mixed states tell the possible rules apart. With only lines smoothed A must switch all on,
  // which rules out "any on means off"; later, with only polygons unsmoothed, it must switch all
  // off, which rules out "any off means on".
  glEnable(GL_LINE_SMOOTH);
  in->Tap(KeyNamed("A"));
  EXPECT_TRUE(glIsEnabled(GL_POINT_SMOOTH));
  EXPECT_TRUE(glIsEnabled(GL_LINE_SMOOTH));
  EXPECT_TRUE(glIsEnabled(GL_POLYGON_SMOOTH));
  glDisable(GL_POLYGON_SMOOTH);
  in->Tap(KeyNamed("A"));
  EXPECT_FALSE(glIsEnabled(GL_POINT_SMOOTH));
  EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));
  EXPECT_FALSE(glIsEnabled(GL_POLYGON_SMOOTH));
}

// The text a key typed: WM_CHAR after its key-down, one UTF-16 unit each, with
// the key-down's lParam; WM_SYSCHAR with Alt; OnKeyPress for WM_CHAR alone,
// with KeyPreview, and a handler that sets Key to 0 drops the character.
TEST_F(Keys, TextComesAsOneCharacterMessagePerUtf16UnitAfterItsKeyDown) {
  struct Case {
    const char* name;
    Key key;
    const char* text;  // UTF-8, as a backend reports it
    UINT down, chars;
    WPARAM vk;
    // Its length sets the number of character messages expected: U+1F600 is a surrogate pair, so
    // two messages follow its key-down.
    std::u16string units;
  };
  const Case cases[] = {
      {"a", {38, XK_a, XK_A}, "a", WM_KEYDOWN, WM_CHAR, 'A', u"a"},
      {"de ´ then e", {26, XK_e, XK_E}, "é", WM_KEYDOWN, WM_CHAR, 'E', u"é"},
      {"a key code mapped for é", {200, XK_eacute, XK_eacute}, "é", WM_KEYDOWN, WM_CHAR, VK_PACKET, u"é"},
      {"a key code mapped for U+1F600", {201, 0x0101F600}, "\U0001F600", WM_KEYDOWN, WM_CHAR, VK_PACKET, u"\U0001F600"},
      {"a dead key then x: both", {53, XK_x, XK_X}, "´x", WM_KEYDOWN, WM_CHAR, 'X', u"´x"},
      {"Alt+x", {53, XK_x, XK_X, XK_x, kAlt}, "x", WM_SYSKEYDOWN, WM_SYSCHAR, 'X', u"x"},
      {"Ctrl+a", {38, XK_a, XK_A, XK_a, kCtrl}, "\x01", WM_KEYDOWN, WM_CHAR, 'A', u"\x01"},
      {"AltGr+q on de", {24, XK_q, XK_Q, XK_at, kAltGr}, "@", WM_KEYDOWN, WM_CHAR, 'Q', u"@"},
      {"malformed UTF-8", {38, XK_a, XK_A}, "\xFF", WM_KEYDOWN, WM_CHAR, 'A', u"\uFFFD"},
  };
  form->KeyPreview = true;
  std::u16string pressed;
  form->OnKeyPress = [&](TObject*, WideChar& key) { pressed += key; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form->KeysAndChars.clear();
    pressed.clear();
    in->KeyDown(c.key);
    // The text goes between press and release, so each character is checked against the key-down
    // it belongs to.
    in->Text(c.text);
    in->KeyUp(c.key);
    ASSERT_EQ(form->KeysAndChars.size(), 1 + c.units.size());
    const LPARAM data = form->KeysAndChars[0].LParam;
    EXPECT_EQ(form->KeysAndChars[0].Msg, c.down);
    EXPECT_EQ(form->KeysAndChars[0].WParam, c.vk);
    for (std::size_t i = 0; i < c.units.size(); ++i)
      EXPECT_EQ(form->KeysAndChars[1 + i], (KeyRecorder::Seen{c.chars, WPARAM(c.units[i]), data}));
    // Alt+x arrives as WM_SYSCHAR, so nothing may reach OnKeyPress.
    EXPECT_EQ(pressed, c.chars == WM_CHAR ? c.units : u"") << "OnKeyPress";
  }

  // Auto-repeat repeats the character.
  form->KeysAndChars.clear();
  pressed.clear();
  const Key a{38, XK_a, XK_A};
  in->KeyDown(a);
  in->Text("a");
  for (int i = 0; i < 3; ++i) {
    in->KeyDown(a, true);
    in->Text("a");
  }
  in->KeyUp(a);
  // One press and three repeats, each with its own text.
  EXPECT_EQ(pressed, u"aaaa");
  // Bit 30 of lParam is the previous key state, set when the key was already down.
  EXPECT_EQ(form->KeysAndChars.back().LParam & (1 << 30), 1 << 30) << "a repeat's character, as its key-down";

  // A handler that sets Key to 0 drops the character; without KeyPreview
  // there is no OnKeyPress.
  form->OnKeyPress = [&](TObject*, WideChar& key) {
    // Noted before the key is zeroed, so `pressed` still shows the dropped x.
    pressed += key;
    if (key == u'x') key = 0;
  };
  for (bool preview : {true, false}) {
    SCOPED_TRACE(preview ? "KeyPreview" : "no KeyPreview");
    form->KeyPreview = preview;
    form->KeysAndChars.clear();
    pressed.clear();
    in->KeyDown({53, XK_x, XK_X});
    in->Text("xy");
    EXPECT_EQ(pressed, preview ? u"xy" : u"");
    // The key-down, x and y in both rounds: the dropped x is still recorded, with its WParam
    // zeroed by the handler.
    ASSERT_EQ(form->KeysAndChars.size(), 3u);
    EXPECT_EQ(form->KeysAndChars[1].WParam, preview ? 0u : WPARAM('x'));
    EXPECT_EQ(form->KeysAndChars[2].WParam, WPARAM('y'));
  }
}

}  // namespace
