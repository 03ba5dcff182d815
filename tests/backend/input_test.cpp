// Real input through the X server (XTest on a connection of the test's own)
// on real layouts (setxkbmap), read by the backend as a user's would be: the
// key messages with their codes, lParam bits and modifier states, auto-repeat
// as repeated presses, pointer messages with 16-bit fields and MK_ flags,
// double clicks, and buttons 4 to 7 as wheels. No window manager: openbox
// takes Alt and the wheel for itself.
#include <algorithm>
#include <cstdlib>

#include "conformance.h"
#include "support/x_client.h"

namespace conformance {
namespace {

// Changes the keyboard map of the whole X server, not of one window, so it stays until the next
// call. A failed ASSERT leaves only this function; the calling test goes on.
void SetLayout(const std::string& layout) {
  ASSERT_EQ(std::system(("setxkbmap -layout " + layout).c_str()), 0) << layout;
}

// Bits 16 to 23 of lParam, where the backend puts the X key code itself: the key with code 38
// gives 38 here, which is why tests can compare it with the code they pressed.
int ScanCode(LPARAM l) { return int((l >> 16) & 0xFF); }
bool Bit(LPARAM l, int bit) { return (l >> bit) & 1; }
// The cast to short restores the sign: a low word of 0xFFD8 is -40, a position left of the client
// area, and not 65496.
short X16(LPARAM l) { return short(LOWORD(WPARAM(l))); }
short Y16(LPARAM l) { return short(HIWORD(WPARAM(l))); }
bool IsKey(UINT m) { return m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP; }

// One recorded window and the place of its client area on the screen. Tests send input through
// xclient, let the loop run until the expected messages have come, and then read them from
// t->Events.
class Input : public testing::Test {
protected:
  void SetUp() override {
    SetLayout("us");
    t = MakeWindow({{300, 200, 400, 300, ""}});
    client = xclient::ClientRect(t->Xid);
    MoveTo(200, 150);  // keys go where the pointer is: no window manager, no focus set
    Pump(100);
    // Last of all, so that messages caused by showing the window and moving the pointer do not
    // count in the test.
    t->Events.Messages.clear();
  }
  // The layout, its locked group and the keyboard state belong to the X server and outlive the
  // window, so they are put back for the next test.
  void TearDown() override {
    xclient::LockGroup(0);
    SetLayout("us");
    t.reset();
  }

  // Takes client coordinates and may point outside the window: with the client area at (300, 200),
  // MoveTo(-40, -25) goes to (260, 175) on the screen.
  void MoveTo(int x, int y) {
    xclient::MoveTo(client.X + x, client.Y + y);
    xclient::Sync();
  }
  // Waits until the window has had N more messages of the kinds.
  bool WaitFor(std::initializer_list<UINT> kinds, size_t n) {
    // Counts everything since Messages was last cleared, so a caller clears before it sends input.
    // It returns as soon as N is reached and gives up after 3 seconds.
    return Pump(3000, [&] { return t->Events.Only(kinds).size() >= n; });
  }

  // Holds the keys of Held (X key codes) in order, taps Code, lets go in
  // reverse; the key messages they gave.
  std::vector<Message> Chord(const std::vector<int>& held, int code) {
    // Only Messages is emptied; a test that looks at Texts has to clear those itself.
    t->Events.Messages.clear();
    for (int h : held) xclient::KeyByCode(h, true);
    xclient::KeyByCode(code, true);
    xclient::KeyByCode(code, false);
    for (auto h = held.rbegin(); h != held.rend(); ++h) xclient::KeyByCode(*h, false);
    xclient::Sync();
    // A press and a release for each held key and for the tapped one: AltGr+Shift+z holds two
    // keys, so 2 * (2 + 1) = 6 messages.
    const size_t expected = 2 * (held.size() + 1);
    EXPECT_TRUE(WaitFor({WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP}, expected));
    // Gives surplus messages time to arrive, so that a caller checking the exact count sees them.
    Pump(20);
    return t->Events.Only({WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP});
  }

  std::unique_ptr<TestWindow> t;
  // Measured once in SetUp, so it holds only while the window stays where it was.
  xclient::Rect client;
};

// One chord and the key-down expected from its last key. Held and code are X key codes, while vk
// is a Windows virtual-key code.
struct KeyCase {
  const char* name;
  std::vector<int> held;
  int code;
  UINT msg;
  WPARAM vk;
  bool shift = false, ctrl = false, alt = false;  // held during the key-down
};

TEST_F(Input, KeysOnUsGermanFrenchAndPolishLayoutsWithAltGrAndTheKeypad) {
  constexpr int shift = 50, ctrl = 37, alt = 64, numLock = 77;
  const struct {
    const char* layout;
    // The X key code that must act as AltGr on this layout; it is checked before the rows that
    // hold it are run.
    int altGr;
    std::vector<KeyCase> cases;
  } layouts[] = {
      {"us",
       92,
       {{"a", {}, 38, WM_KEYDOWN, 'A'},
        {"Shift+1 is !", {shift}, 10, WM_KEYDOWN, '1', true},
        {"= +", {}, 21, WM_KEYDOWN, VK_OEM_PLUS},
        {"- _", {}, 20, WM_KEYDOWN, VK_OEM_MINUS},
        {"Return", {}, 36, WM_KEYDOWN, VK_RETURN},
        {"Escape", {}, 9, WM_KEYDOWN, VK_ESCAPE},
        {"F1", {}, 67, WM_KEYDOWN, VK_F1},
        {"keypad 0, Num Lock off", {}, 90, WM_KEYDOWN, VK_INSERT},
        {"Num Lock on, keypad 0", {numLock}, 90, WM_KEYDOWN, VK_NUMPAD0},
        {"keypad 7", {}, 79, WM_KEYDOWN, VK_NUMPAD0 + 7},
        {"keypad +", {}, 86, WM_KEYDOWN, VK_ADD},
        {"keypad -", {}, 82, WM_KEYDOWN, VK_SUBTRACT},
        {"keypad Enter", {}, 104, WM_KEYDOWN, VK_RETURN},
        {"Num Lock off again", {}, numLock, WM_KEYDOWN, VK_NUMLOCK},
        {"keypad 0, Num Lock off again", {}, 90, WM_KEYDOWN, VK_INSERT},
        {"Alt+3: a system key", {alt}, 12, WM_SYSKEYDOWN, '3', false, false, true},
        {"Ctrl+3", {ctrl}, 12, WM_KEYDOWN, '3', false, true, false},
        {"Ctrl+Alt+3", {ctrl, alt}, 12, WM_KEYDOWN, '3', false, true, true}}},
      {"de",
       108,
       {{"ß ?", {}, 20, WM_KEYDOWN, VK_OEM_4},
        {"´ `", {}, 21, WM_KEYDOWN, VK_OEM_6},
        {"+ *", {}, 35, WM_KEYDOWN, VK_OEM_PLUS},
        {"- _", {}, 61, WM_KEYDOWN, VK_OEM_MINUS},
        {"z where US has y", {}, 29, WM_KEYDOWN, 'Z'},
        {"AltGr+q is @", {108}, 24, WM_KEYDOWN, 'Q', false, true, true}}},
      {"fr",
       108,
       {{"a where US has q", {}, 24, WM_KEYDOWN, 'A'},
        {"- 6: the digit row", {}, 15, WM_KEYDOWN, '6'},
        {"= +", {}, 21, WM_KEYDOWN, VK_OEM_PLUS},
        {") °", {}, 20, WM_KEYDOWN, VK_OEM_4}}},
      {"pl",
       108,
       {{"a", {}, 38, WM_KEYDOWN, 'A'},
        {"AltGr+a is ą", {108}, 38, WM_KEYDOWN, 'A', false, true, true},
        {"AltGr+Shift+z is Ż", {108, shift}, 52, WM_KEYDOWN, 'Z', true, true, true}}},
  };
  // The rows run in order because Num Lock outlasts a chord. The row that holds key 77 switches it
  // on, so the keypad gives digits until the row that taps 77 alone switches it off and keypad 0
  // is Insert again.
  for (const auto& l : layouts) {
    SetLayout(l.layout);
    // Proves that the new layout is in force. Without it, a row such as AltGr+q would fail for a
    // reason that has nothing to do with the backend.
    ASSERT_EQ(xclient::KeysymNameAt(l.altGr), "ISO_Level3_Shift") << l.layout;
    for (const KeyCase& c : l.cases) {
      SCOPED_TRACE(std::string(l.layout) + ": " + c.name);
      const std::vector<Message> keys = Chord(c.held, c.code);
      // The chord also returns the held keys' messages, so the tapped key is picked out by its
      // scan code. The virtual key would not do, as it is what the test has yet to check.
      const auto down = std::find_if(keys.begin(), keys.end(), [&](const Message& m) {
        return (m.Msg == WM_KEYDOWN || m.Msg == WM_SYSKEYDOWN) && ScanCode(m.L) == c.code;
      });
      ASSERT_NE(down, keys.end());
      EXPECT_EQ(down->Msg, c.msg);
      EXPECT_EQ(down->W, c.vk);
      EXPECT_EQ(down->Shift, c.shift);
      EXPECT_EQ(down->Ctrl, c.ctrl);
      EXPECT_EQ(down->Alt, c.alt);
      EXPECT_EQ(LOWORD(WPARAM(down->L)), 1) << "repeat count";
      // Bit 29 follows Alt alone, whatever the message: Ctrl+Alt+3 is an ordinary WM_KEYDOWN,
      // because Ctrl is down too, and still has the bit set.
      EXPECT_EQ(Bit(down->L, 29), c.alt);
      EXPECT_FALSE(Bit(down->L, 30)) << "not a repeat";
      EXPECT_FALSE(Bit(down->L, 31));
      // Starts at the press, so only a release that comes after it counts.
      const auto up = std::find_if(down, keys.end(), [&](const Message& m) {
        return (m.Msg == WM_KEYUP || m.Msg == WM_SYSKEYUP) && ScanCode(m.L) == c.code;
      });
      ASSERT_NE(up, keys.end());
      EXPECT_EQ(up->W, c.vk);
      // Each up message is numbered one above its down message, for plain and for system keys. The
      // held keys are let go after this one, so Alt+3 also ends with a system message.
      EXPECT_EQ(up->Msg, c.msg + 1);
      EXPECT_TRUE(Bit(up->L, 31));
    }
  }
}

// The text a press types, after its key-down: by the layout and the keys
// held, Enter's and Ctrl's control characters as Windows types them, none for
// a key that types nothing, none for a release.
TEST_F(Input, APressTypesItsTextByTheLayout) {
  constexpr int shift = 50, ctrl = 37;
  const struct {
    const char* layout;
    std::vector<int> held;
    int code;
    const char* text;
  } cases[] = {
      {"us", {}, 38, "a"},        {"us", {shift}, 10, "!"}, {"us", {}, 36, "\r"},   {"us", {}, 67, ""},
      {"us", {ctrl}, 38, "\x01"}, {"de", {}, 20, "ß"},      {"de", {108}, 24, "@"}, {"pl", {108}, 38, "ą"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.layout) + " " + std::to_string(c.code));
    SetLayout(c.layout);
    // Chord leaves Texts alone, so without this the text of the row before would still be there.
    t->Events.Texts.clear();
    Chord(c.held, c.code);
    // An empty text means no entry at all, not an entry with an empty string. Held Shift, Ctrl and
    // AltGr must add nothing either, since the whole list is compared.
    const std::vector<std::string> expected = *c.text ? std::vector<std::string>{c.text} : std::vector<std::string>{};
    EXPECT_EQ(t->Events.Texts, expected);
  }
}

TEST_F(Input, ModifierKeysHoldThemselvesOnTheirPressAndAltItsOwnRelease) {
  struct Case {
    const char* name;
    int code;
    UINT down, up;
    WPARAM vk;
    bool shift, ctrl, alt;  // during the press; none during the release
  };
  const Case cases[] = {
      {"Shift", 50, WM_KEYDOWN, WM_KEYUP, VK_SHIFT, true, false, false},
      {"Ctrl", 37, WM_KEYDOWN, WM_KEYUP, VK_CONTROL, false, true, false},
      {"Alt", 64, WM_SYSKEYDOWN, WM_SYSKEYUP, VK_MENU, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Message> keys = Chord({}, c.code);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].Msg, c.down);
    EXPECT_EQ(keys[0].W, c.vk);
    // The flags include the key being pressed: Shift's own key-down already reports Shift as held.
    EXPECT_EQ(keys[0].Shift, c.shift);
    EXPECT_EQ(keys[0].Ctrl, c.ctrl);
    EXPECT_EQ(keys[0].Alt, c.alt);
    EXPECT_EQ(keys[1].Msg, c.up);
    EXPECT_EQ(keys[1].W, c.vk);
    EXPECT_FALSE(keys[1].Shift || keys[1].Ctrl || keys[1].Alt) << "released";
    // The recorded Alt flag is false by now, yet bit 29 of the same message stays set. Shift and
    // Ctrl, codes 50 and 37, leave it clear.
    EXPECT_EQ(Bit(keys[1].L, 29), c.code == 64) << "the Alt key counts as held on its own release";
  }
  // AltGr on Polish: Ctrl and Alt while it is down.
  SetLayout("pl");
  // AltGr counts as Ctrl and Alt together, and Ctrl turns the system message into a plain one.
  // Hence VK_MENU with WM_KEYDOWN here, where Alt alone gave WM_SYSKEYDOWN.
  const std::vector<Message> altGr = Chord({}, 108);
  ASSERT_EQ(altGr.size(), 2u);
  EXPECT_EQ(altGr[0].Msg, UINT(WM_KEYDOWN));
  EXPECT_EQ(altGr[0].W, WPARAM(VK_MENU));
  EXPECT_TRUE(altGr[0].Ctrl && altGr[0].Alt);
}

TEST_F(Input, AnAutoRepeatIsMorePressesAndOneRelease) {
  // Repeats are made by the X server, and this setting is the server's too, so it is set back
  // before the messages are examined.
  xclient::SetRepeat(150, 25);
  t->Events.Messages.clear();
  xclient::KeyByCode(38, true);
  xclient::Sync();
  Pump(450);
  xclient::KeyByCode(38, false);
  xclient::Sync();
  ASSERT_TRUE(WaitFor({WM_KEYUP}, 1));
  Pump(50);
  xclient::SetRepeat(660, 40);
  std::vector<Message> keys;
  for (const Message& m : t->Events.Messages)
    if (IsKey(m.Msg)) keys.push_back(m);
  // At least the first press, three repeats and the release.
  ASSERT_GE(keys.size(), 5u) << "a held key repeats";
  // Runs up to the last message but one; the last must be the single release. Only the press at
  // index 0 has bit 30 clear.
  for (size_t i = 0; i + 1 < keys.size(); ++i) {
    EXPECT_EQ(keys[i].Msg, UINT(WM_KEYDOWN)) << i;
    EXPECT_EQ(keys[i].W, WPARAM('A'));
    EXPECT_EQ(Bit(keys[i].L, 30), i > 0) << "bit 30: the key was down before";
  }
  EXPECT_EQ(keys.back().Msg, UINT(WM_KEYUP));
  EXPECT_TRUE(Bit(keys.back().L, 31));
}

TEST_F(Input, PointerMessagesCarrySigned16BitPositionsAndTheButtonsAndKeysHeld) {
  // SetUp left the pointer at (200, 150), so this is a real move and produces a message.
  MoveTo(10, 20);
  ASSERT_TRUE(WaitFor({WM_MOUSEMOVE}, 1));
  const Message* move = t->Events.Last(WM_MOUSEMOVE);
  EXPECT_EQ(X16(move->L), 10);
  EXPECT_EQ(Y16(move->L), 20);
  EXPECT_EQ(move->W, 0u);

  // One piece of input and the message it must give. A msg of 0 marks a step that only changes
  // which keys are held; nothing is checked for it.
  struct Step {
    const char* name;
    std::function<void()> act;
    UINT msg;
    WPARAM flags;
    int x, y;
  };
  // Buttons and keys stay down from one step to the next, so the order matters. The flags describe
  // the state after the event: a press includes its own button and a release leaves it out, while
  // X reports the state before the event. With a button held, the window goes on getting moves
  // from outside it, hence the negative positions.
  const Step steps[] = {
      {"left down", [] { xclient::Button(1, true); }, WM_LBUTTONDOWN, MK_LBUTTON, 10, 20},
      {"drag", [&] { MoveTo(50, 60); }, WM_MOUSEMOVE, MK_LBUTTON, 50, 60},
      {"dragged out to the left and above", [&] { MoveTo(-40, -25); }, WM_MOUSEMOVE, MK_LBUTTON, -40, -25},
      {"right down outside", [] { xclient::Button(3, true); }, WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, -40, -25},
      {"left up", [] { xclient::Button(1, false); }, WM_LBUTTONUP, MK_RBUTTON, -40, -25},
      {"right up", [] { xclient::Button(3, false); }, WM_RBUTTONUP, 0, -40, -25},
      {"back in", [&] { MoveTo(30, 40); }, WM_MOUSEMOVE, 0, 30, 40},
      {"Shift held", [] { xclient::KeyByCode(50, true); }, 0, 0, 0, 0},
      {"move with Shift", [&] { MoveTo(31, 40); }, WM_MOUSEMOVE, MK_SHIFT, 31, 40},
      {"Ctrl held too", [] { xclient::KeyByCode(37, true); }, 0, 0, 0, 0},
      {"middle down", [] { xclient::Button(2, true); }, WM_MBUTTONDOWN, MK_MBUTTON | MK_SHIFT | MK_CONTROL, 31, 40},
      {"middle up", [] { xclient::Button(2, false); }, WM_MBUTTONUP, MK_SHIFT | MK_CONTROL, 31, 40},
      {"keys up", [] { xclient::KeyByCode(37, false), xclient::KeyByCode(50, false); }, 0, 0, 0, 0},
      {"back button", [] { xclient::Button(8, true); }, WM_XBUTTONDOWN, MK_XBUTTON1, 31, 40},
      {"move with it", [&] { MoveTo(32, 40); }, WM_MOUSEMOVE, MK_XBUTTON1, 32, 40},
      {"back up", [] { xclient::Button(8, false); }, WM_XBUTTONUP, 0, 32, 40},
      {"forward button", [] { xclient::Button(9, true); }, WM_XBUTTONDOWN, MK_XBUTTON2, 32, 40},
      {"forward up", [] { xclient::Button(9, false); }, WM_XBUTTONUP, 0, 32, 40},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    t->Events.Messages.clear();
    s.act();
    xclient::Sync();
    // There is no mouse message to wait for, so the loop just runs long enough for the key to be
    // taken in before the next step.
    if (!s.msg) {
      Pump(50);
      continue;
    }
    ASSERT_TRUE(WaitFor({s.msg}, 1));
    // One move may arrive as several messages, and the last one has the final position.
    const Message* m = t->Events.Last(s.msg);
    EXPECT_EQ(m->W, s.flags);
    EXPECT_EQ(X16(m->L), s.x);
    EXPECT_EQ(Y16(m->L), s.y);
    EXPECT_EQ(m->Shift, (s.flags & MK_SHIFT) != 0);
    EXPECT_EQ(m->Ctrl, (s.flags & MK_CONTROL) != 0);
  }
}

TEST_F(Input, TheSecondQuickPressIsADoubleClickAndTheThirdAPressAgain) {
  MoveTo(100, 100);
  Pump(50);
  t->Events.Messages.clear();
  // Sent without a pause, so all three presses fall within the double-click time and at the same
  // place.
  for (int n = 0; n < 3; ++n) {
    xclient::Button(1, true);
    xclient::Button(1, false);
  }
  xclient::Sync();
  ASSERT_TRUE(WaitFor({WM_LBUTTONUP}, 3));
  std::vector<UINT> seen;
  for (const Message& m : t->Events.Only({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK})) seen.push_back(m.Msg);
  // A double click uses up both of its presses: the third starts a new count as a plain
  // WM_LBUTTONDOWN, not as a second double click.
  EXPECT_EQ(seen, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP, WM_LBUTTONDOWN,
                                     WM_LBUTTONUP}));
  EXPECT_EQ(t->Events.Last(WM_LBUTTONDBLCLK)->W, WPARAM(MK_LBUTTON));

  // Moved away between the presses, or slow: two presses.
  Pump(500);
  // Each round breaks one condition and keeps the other: first a quick press 20 px away, then a
  // press at the same place 600 ms later.
  for (const bool moved : {true, false}) {
    SCOPED_TRACE(moved ? "moved 20 px" : "600 ms apart");
    t->Events.Messages.clear();
    xclient::Button(1, true);
    xclient::Button(1, false);
    xclient::Sync();
    if (moved)
      MoveTo(120, 100);
    else
      Pump(600);
    xclient::Button(1, true);
    xclient::Button(1, false);
    xclient::Sync();
    ASSERT_TRUE(WaitFor({WM_LBUTTONUP}, 2));
    EXPECT_EQ(t->Events.Count(WM_LBUTTONDOWN), 2);
    EXPECT_EQ(t->Events.Count(WM_LBUTTONDBLCLK), 0);
    // Back to the start with a pause, so that the first press of the next round cannot pair with
    // the last press of this one.
    MoveTo(100, 100);
    Pump(500);
  }
}

TEST_F(Input, Buttons4To7AreWheelNotchesWithTheScreenPosition) {
  MoveTo(60, 70);
  Pump(50);
  // Up and left of each button pair, 4 and 6, give +120, and 5 and 7 give -120. Shift and Ctrl
  // show in the flags; Alt, code 64, has no MK_ flag, so its row expects 0.
  const struct {
    int button;
    UINT msg;
    int delta;
    int heldKey;  // 0: none
    WPARAM flags;
  } cases[] = {
      {4, WM_MOUSEWHEEL, 120, 0, 0},   {5, WM_MOUSEWHEEL, -120, 0, 0},        {6, WM_MOUSEHWHEEL, 120, 0, 0},
      {7, WM_MOUSEHWHEEL, -120, 0, 0}, {4, WM_MOUSEWHEEL, 120, 50, MK_SHIFT}, {5, WM_MOUSEWHEEL, -120, 37, MK_CONTROL},
      {4, WM_MOUSEWHEEL, 120, 64, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("button " + std::to_string(c.button) + " key " + std::to_string(c.heldKey));
    t->Events.Messages.clear();
    if (c.heldKey) xclient::KeyByCode(c.heldKey, true);
    xclient::Button(c.button, true);
    xclient::Button(c.button, false);
    if (c.heldKey) xclient::KeyByCode(c.heldKey, false);
    xclient::Sync();
    // Waits for either kind of wheel, so that a notch on the wrong axis fails at the check of Msg
    // and not by running out of time.
    ASSERT_TRUE(WaitFor({WM_MOUSEWHEEL, WM_MOUSEHWHEEL}, 1));
    // A second message, sent for the button's release, would arrive in this time and break the
    // count of one.
    Pump(30);
    const std::vector<Message> wheels = t->Events.Only({WM_MOUSEWHEEL, WM_MOUSEHWHEEL});
    ASSERT_EQ(wheels.size(), 1u) << "one message a notch, none for the release";
    EXPECT_EQ(wheels[0].Msg, c.msg);
    // The distance is the signed high word of wParam and the key flags are the low word, so the
    // two are checked apart.
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheels[0].W), c.delta);
    EXPECT_EQ(LOWORD(wheels[0].W), c.flags);
    // Wheel messages carry screen positions, unlike the other pointer messages: with the client
    // area at (300, 200), the pointer at (60, 70) is reported as (360, 270).
    EXPECT_EQ(X16(wheels[0].L), client.X + 60) << "screen position";
    EXPECT_EQ(Y16(wheels[0].L), client.Y + 70);
    EXPECT_EQ(t->Events.Count(WM_MBUTTONDOWN) + t->Events.Count(WM_XBUTTONDOWN), 0);
  }
}

}  // namespace
}  // namespace conformance
