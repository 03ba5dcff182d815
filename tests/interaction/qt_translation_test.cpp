// The Qt backend's own translation of Qt's events into the physical keys and
// modifiers the layer reads: Qt's key codes, texts and keypad flag, AltGr as
// the xcb plugin reports it and as the wayland plugin does (in the X modifier
// state alone), and Qt's double clicks (tests/interaction/keys_test.cpp and
// the mouse tables take it from there, on every backend).
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "interaction/demo_state.h"
#include "interaction/qt_input.h"
#include "support/qt_probe.h"

namespace {

using namespace input;
using namespace demo_state;

// Records the key-down and button messages the window procedure sees.
class Recorder : public ProbeForm1 {
public:
  using ProbeForm1::ProbeForm1;
  std::vector<std::pair<UINT, WPARAM>> Downs;
  std::vector<UINT> Buttons;

protected:
  void WndProc(TMessage& m) override {
    if (m.Msg == WM_KEYDOWN || m.Msg == WM_SYSKEYDOWN) Downs.push_back({m.Msg, m.WParam});
    if (m.Msg >= WM_LBUTTONDOWN && m.Msg <= WM_XBUTTONDBLCLK && m.Msg != WM_MOUSEWHEEL) Buttons.push_back(m.Msg);
    ProbeForm1::WndProc(m);
  }
};

using QtTranslation = QtFormTest<Recorder>;

TEST_F(QtTranslation, QtKeyEventsGiveEachPhysicalKeyItsVirtualKeyCode) {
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

// With AltGr as the wayland plugin reports it (no Qt modifier, the level-three
// bit in the X state) no demo key acts; one frame is drawn.
TEST_F(QtTranslation, AltGrInTheXStateAloneBlocksTheDemoKeys) {
  const Key keys[] = {{Qt::Key_0, 19, {}, "0"},
                      {Qt::Key_Equal, 21, {}, "="},
                      {Qt::Key_A, 38, {}, "a"},
                      {Qt::Key_M, 58, {}, "m"},
                      {Qt::Key_T, 28, {}, "t"}};
  for (Key key : keys) {
    SCOPED_TRACE(key.XCode);
    key.NativeMods = 0x80;
    const State before = Snapshot(*form);
    form->Frames = 0;
    Tap(w, key);
    EXPECT_EQ(Snapshot(*form), before);
    EXPECT_EQ(form->Frames, 1);
  }
}

// Qt reports the second press of a double click as a press marked as made
// into a double click, then the double click: one WM_LBUTTONDBLCLK.
TEST_F(QtTranslation, QtsDoubleClickIsOneDoubleClickMessage) {
  QMouseEvent first(QEvent::MouseButtonPress, QPointF(30, 40), QPointF(w->mapToGlobal(QPoint(30, 40))), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  first.setTimestamp(5000);
  QCoreApplication::sendEvent(w, &first);
  Release(w, {30, 40}, Qt::LeftButton);
  QMouseEvent second(QEvent::MouseButtonPress, QPointF(30, 40), QPointF(w->mapToGlobal(QPoint(30, 40))), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
  second.setTimestamp(5100);
  QCoreApplication::sendEvent(w, &second);
  Mouse(w, QEvent::MouseButtonDblClick, {30, 40}, Qt::LeftButton, Qt::LeftButton);
  Release(w, {30, 40}, Qt::LeftButton);
  EXPECT_EQ(form->Buttons, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
}

}  // namespace
