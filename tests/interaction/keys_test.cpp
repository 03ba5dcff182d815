// The demo's keys through Qt's key events: the codes the layer gives the
// physical keys, what each key switches and how many frames it draws, that
// modifiers block every command, and the ambient steps in single precision.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <vector>

#include "interaction/demo_state.h"
#include "interaction/qt_input.h"
#include "support/qt_probe.h"

namespace {

using namespace input;
using namespace demo_state;

// Records the key-down messages the window procedure sees.
class KeyRecorder : public ProbeForm1 {
public:
  using ProbeForm1::ProbeForm1;
  std::vector<std::pair<UINT, WPARAM>> Downs;

protected:
  void WndProc(TMessage& m) override {
    if (m.Msg == WM_KEYDOWN || m.Msg == WM_SYSKEYDOWN) Downs.push_back({m.Msg, m.WParam});
    ProbeForm1::WndProc(m);
  }
};

// A tap that must change nothing and still draw its one frame.
void ExpectOnlyAFrame(KeyRecorder& form, QWindow* w, const Key& key) {
  const State before = Snapshot(form);
  form.Frames = 0;
  Tap(w, key);
  EXPECT_EQ(Snapshot(form), before);
  EXPECT_EQ(form.Frames, 1);
}

// A key of the demo: the plain key and what Qt reports for it with Shift.
struct DemoKey {
  const char* name;
  Key plain;
  int shiftedQtKey;
};

const DemoKey kDemoKeys[] = {
    {"0", {Qt::Key_0, 19, {}, "0"}, Qt::Key_ParenRight},  {"1", {Qt::Key_1, 10, {}, "1"}, Qt::Key_Exclam},
    {"2", {Qt::Key_2, 11, {}, "2"}, Qt::Key_At},          {"3", {Qt::Key_3, 12, {}, "3"}, Qt::Key_NumberSign},
    {"4", {Qt::Key_4, 13, {}, "4"}, Qt::Key_Dollar},      {"5", {Qt::Key_5, 14, {}, "5"}, Qt::Key_Percent},
    {"6", {Qt::Key_6, 15, {}, "6"}, Qt::Key_AsciiCircum}, {"7", {Qt::Key_7, 16, {}, "7"}, Qt::Key_Ampersand},
    {"=", {Qt::Key_Equal, 21, {}, "="}, Qt::Key_Plus},    {"-", {Qt::Key_Minus, 20, {}, "-"}, Qt::Key_Underscore},
    {"A", {Qt::Key_A, 38, {}, "a"}, Qt::Key_A},           {"B", {Qt::Key_B, 56, {}, "b"}, Qt::Key_B},
    {"M", {Qt::Key_M, 58, {}, "m"}, Qt::Key_M},           {"N", {Qt::Key_N, 57, {}, "n"}, Qt::Key_N},
    {"T", {Qt::Key_T, 28, {}, "t"}, Qt::Key_T},
};

const Key& KeyNamed(const char* name) {
  for (const DemoKey& k : kDemoKeys)
    if (std::string(k.name) == name) return k.plain;
  throw std::logic_error(name);
}

using Keys = QtFormTest<KeyRecorder>;

TEST_F(Keys, TheLayerGivesEachPhysicalKeyItsVirtualKeyCode) {
  struct Case {
    const char* name;
    Key key;
    WPARAM vk;
  };
  const Qt::KeyboardModifiers shift = Qt::ShiftModifier, pad = Qt::KeypadModifier;
  const Case cases[] = {
      {"a", {Qt::Key_A, 38, {}, "a"}, 'A'},
      {"a with Caps Lock", {Qt::Key_A, 38, {}, "A", 2}, 'A'},
      {"Shift+a", {Qt::Key_A, 38, shift, "A", 1}, 'A'},
      {"t", {Qt::Key_T, 28, {}, "t"}, 'T'},
      {"1", {Qt::Key_1, 10, {}, "1"}, '1'},
      {"Shift+1 is !", {Qt::Key_Exclam, 10, shift, "!", 1}, '1'},
      {"0", {Qt::Key_0, 19, {}, "0"}, '0'},
      {"Shift+0 is )", {Qt::Key_ParenRight, 19, shift, ")", 1}, '0'},
      {"Shift+7 is &", {Qt::Key_Ampersand, 16, shift, "&", 1}, '7'},
      {"9", {Qt::Key_9, 18, {}, "9"}, '9'},
      {"=", {Qt::Key_Equal, 21, {}, "="}, 187},
      {"Shift+= is +", {Qt::Key_Plus, 21, shift, "+", 1}, 187},
      {"-", {Qt::Key_Minus, 20, {}, "-"}, 189},
      {"Shift+- is _", {Qt::Key_Underscore, 20, shift, "_", 1}, 189},
      {"keypad +", {Qt::Key_Plus, 86, pad, "+"}, VK_ADD},
      {"keypad -", {Qt::Key_Minus, 82, pad, "-"}, VK_SUBTRACT},
      {"keypad 0", {Qt::Key_0, 90, pad, "0"}, VK_NUMPAD0},
      {"keypad 7", {Qt::Key_7, 79, pad, "7"}, VK_NUMPAD0 + 7},
      {"keypad 0 without Num Lock", {Qt::Key_Insert, 90, pad}, VK_INSERT},
      {"Return", {Qt::Key_Return, 36, {}, "\r"}, VK_RETURN},
      {"keypad Enter", {Qt::Key_Enter, 104, pad, "\r"}, VK_RETURN},
      {"Escape", {Qt::Key_Escape, 9, {}, "\x1b"}, VK_ESCAPE},
      {"F1", {Qt::Key_F1, 67}, VK_F1},
      {"F2", {Qt::Key_F2, 68}, VK_F1 + 1},
      {"Backspace", {Qt::Key_Backspace, 22, {}, "\b"}, VK_BACK},
      {"Tab", {Qt::Key_Tab, 23, {}, "\t"}, VK_TAB},
      {"Left", {Qt::Key_Left, 113}, VK_LEFT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form->Downs.clear();
    Tap(w, c.key);
    ASSERT_EQ(form->Downs.size(), 1u) << "a release is no key-down";
    EXPECT_EQ(form->Downs[0].first, WM_KEYDOWN);
    EXPECT_EQ(form->Downs[0].second, c.vk);
  }
  // Alt makes a system key; with Ctrl held too (AltGr is both) it stays a
  // plain key, as on Windows.
  const std::pair<Key, UINT> held[] = {
      {{Qt::Key_A, 38, Qt::AltModifier, "a", 8}, WM_SYSKEYDOWN},
      {{Qt::Key_A, 38, Qt::AltModifier | Qt::ShiftModifier, "A", 9}, WM_SYSKEYDOWN},
      {{Qt::Key_A, 38, Qt::AltModifier | Qt::ControlModifier, "\x01", 12}, WM_KEYDOWN},
      {{0x104, 38, Qt::GroupSwitchModifier, "\u0105", 0x80}, WM_KEYDOWN},  // AltGr+a on a Polish layout: ą
      {{0x104, 38, {}, "\u0105", 0x80}, WM_KEYDOWN},                       // the same as Qt's wayland plugin has it
  };
  for (const auto& [key, msg] : held) {
    SCOPED_TRACE(key.NativeMods);
    form->Downs.clear();
    Tap(w, key);
    ASSERT_EQ(form->Downs.size(), 1u);
    EXPECT_EQ(form->Downs[0], std::make_pair(msg, WPARAM('A')));
  }
}

TEST_F(Keys, EachDemoKeySwitchesItsStateAndDrawsItsFrames) {
  struct Case {
    const char* key;
    std::function<void(State&)> effect;
    int frames;
  };
  const auto toggle = [](GLenum cap) { return [cap](State& s) { s.on[Index(cap)] = !s.on[Index(cap)]; }; };
  std::vector<Case> cases;
  for (int n = 0; n < 8; ++n) cases.push_back({kDemoKeys[n].name, toggle(GL_LIGHT0 + n), 1});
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
    for (GLenum cap : {GL_LIGHT1, GL_LIGHT2, GL_LIGHT3, GL_LIGHT4, GL_BLEND, GL_LIGHTING}) s.on[Index(cap)] = true;
  };
  cases.push_back({"=", [=](State& s) { s.ambient = std::min(float(s.ambient + 0.01), 1.0f), relight(s); }, 2});
  cases.push_back({"=", [=](State& s) { s.ambient = std::min(float(s.ambient + 0.01), 1.0f), relight(s); }, 2});
  cases.push_back({"-", [=](State& s) { s.ambient = std::max(float(s.ambient - 0.01), 0.0f), relight(s); }, 2});

  for (bool capsLock : {false, true}) {
    for (const Case& c : cases) {
      Key key = KeyNamed(c.key);
      if (capsLock && key.QtKey >= Qt::Key_A && key.QtKey <= Qt::Key_Z) {
        key.Text = key.Text.toUpper();
        key.NativeMods = 2;
      }
      SCOPED_TRACE(std::string(c.key) + (capsLock ? " with Caps Lock" : ""));
      State expected = Snapshot(*form);
      c.effect(expected);
      form->Frames = 0;
      Tap(w, key);
      EXPECT_EQ(Snapshot(*form), expected);
      EXPECT_EQ(form->Frames, c.frames);
    }
  }
}

TEST_F(Keys, WithShiftCtrlAltOrAltGrNoKeyActsAndOneFrameIsDrawn) {
  struct Modifier {
    const char* name;
    Qt::KeyboardModifiers mods;
    quint32 x;
  };
  // AltGr as Qt's xcb plugin reports it, and as its wayland plugin does (in
  // the X modifier state alone).
  const Modifier modifiers[] = {{"Shift", Qt::ShiftModifier, 1},
                                {"Ctrl", Qt::ControlModifier, 4},
                                {"Alt", Qt::AltModifier, 8},
                                {"AltGr", Qt::GroupSwitchModifier, 0x80},
                                {"AltGr (wayland)", Qt::NoModifier, 0x80}};
  for (const Modifier& m : modifiers) {
    for (const DemoKey& k : kDemoKeys) {
      SCOPED_TRACE(std::string(m.name) + "+" + k.name);
      Key key = k.plain;
      key.Mods = m.mods;
      key.NativeMods = m.x;
      if (m.mods == Qt::ShiftModifier) key.QtKey = k.shiftedQtKey;
      ExpectOnlyAFrame(*form, w, key);
    }
  }
}

TEST_F(Keys, KeysOutsideTheTableChangeNothingAndDrawOneFrame) {
  const Qt::KeyboardModifiers pad = Qt::KeypadModifier;
  const std::pair<const char*, Key> cases[] = {
      {"8", {Qt::Key_8, 17, {}, "8"}},
      {"9", {Qt::Key_9, 18, {}, "9"}},
      {"Backspace (8)", {Qt::Key_Backspace, 22, {}, "\b"}},
      {"Tab (9)", {Qt::Key_Tab, 23, {}, "\t"}},
      {"keypad 0", {Qt::Key_0, 90, pad, "0"}},
      {"keypad 1", {Qt::Key_1, 87, pad, "1"}},
      {"keypad 5", {Qt::Key_5, 84, pad, "5"}},
      {"keypad 7", {Qt::Key_7, 79, pad, "7"}},
      {"keypad +", {Qt::Key_Plus, 86, pad, "+"}},
      {"keypad -", {Qt::Key_Minus, 82, pad, "-"}},
      {"keypad 0 without Num Lock", {Qt::Key_Insert, 90, pad}},
      {"Left", {Qt::Key_Left, 113}},
      {"Up", {Qt::Key_Up, 111}},
      {"Right", {Qt::Key_Right, 114}},
      {"Down", {Qt::Key_Down, 116}},
      {"F2", {Qt::Key_F2, 68}},
      {"F12", {Qt::Key_F12, 96}},
      {"Space", {Qt::Key_Space, 65, {}, " "}},
      {"C", {Qt::Key_C, 54, {}, "c"}},
  };
  for (const auto& [name, key] : cases) {
    SCOPED_TRACE(name);
    ExpectOnlyAFrame(*form, w, key);
  }
}

TEST_F(Keys, AutoRepeatGivesAKeyDownPerRepeat) {
  const State before = Snapshot(*form);
  form->Downs.clear();
  Hold(w, KeyNamed("0"), 4);
  EXPECT_EQ(form->Downs.size(), 5u);
  EXPECT_EQ(form->Frames, 5);
  EXPECT_NE(Snapshot(*form).on[Index(GL_LIGHT0)], before.on[Index(GL_LIGHT0)]) << "five toggles";

  form->Frames = 0;
  Hold(w, KeyNamed("="), 9);
  EXPECT_NEAR(form->GetNatezenieSwiatlaOtoczenia(), 0.1, 1e-6);
  EXPECT_EQ(form->Frames, 20);
}

TEST_F(Keys, AmbientStepsAccumulateInSinglePrecisionAndClamp) {
  ASSERT_EQ(form->GetNatezenieSwiatlaOtoczenia(), 0.0f);
  const Key& plus = KeyNamed("=");
  const Key& minus = KeyNamed("-");
  for (int i = 0; i < 100; ++i) Tap(w, plus);
  EXPECT_NEAR(form->GetNatezenieSwiatlaOtoczenia(), 0.9999993, 5e-8);
  EXPECT_LT(form->GetNatezenieSwiatlaOtoczenia(), 1.0f);
  Tap(w, plus);
  EXPECT_EQ(form->GetNatezenieSwiatlaOtoczenia(), 1.0f);

  // At the limit the lighting set-up still runs (blending comes back) and two
  // frames are drawn.
  Tap(w, KeyNamed("B"));
  Tap(w, KeyNamed("2"));
  ASSERT_FALSE(glIsEnabled(GL_BLEND));
  ASSERT_FALSE(glIsEnabled(GL_LIGHT2));
  form->Frames = 0;
  Tap(w, plus);
  EXPECT_EQ(form->GetNatezenieSwiatlaOtoczenia(), 1.0f);
  EXPECT_EQ(form->Frames, 2);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_LIGHT2));
  GLfloat model[4];
  glGetFloatv(GL_LIGHT_MODEL_AMBIENT, model);
  EXPECT_EQ(model[0], 1.0f);

  for (int i = 0; i < 100; ++i) Tap(w, minus);
  EXPECT_NEAR(form->GetNatezenieSwiatlaOtoczenia(), 6.59e-7, 1e-9);
  Tap(w, minus);
  EXPECT_EQ(form->GetNatezenieSwiatlaOtoczenia(), 0.0f);
  Tap(w, KeyNamed("B"));
  form->Frames = 0;
  Tap(w, minus);
  EXPECT_EQ(form->GetNatezenieSwiatlaOtoczenia(), 0.0f);
  EXPECT_EQ(form->Frames, 2);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
}

TEST_F(Keys, PointSmoothingAloneDecidesTheDirectionOfA) {
  glEnable(GL_LINE_SMOOTH);
  Tap(w, KeyNamed("A"));
  EXPECT_TRUE(glIsEnabled(GL_POINT_SMOOTH));
  EXPECT_TRUE(glIsEnabled(GL_LINE_SMOOTH));
  EXPECT_TRUE(glIsEnabled(GL_POLYGON_SMOOTH));
  glDisable(GL_POLYGON_SMOOTH);
  Tap(w, KeyNamed("A"));
  EXPECT_FALSE(glIsEnabled(GL_POINT_SMOOTH));
  EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));
  EXPECT_FALSE(glIsEnabled(GL_POLYGON_SMOOTH));
}

}  // namespace
