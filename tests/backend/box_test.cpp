// The modal message box through the Backend interface, answered by real
// input (XTest) from a helper thread while the box's nested loop runs on the
// main one: the keys and the mouse for each type of box, the window manager's
// close, another client destroying or unmapping it, an iconified box that
// stays, a Quit that ends it; what the box is to the window manager, where it
// is and how big; and the other windows' paints and timers going on behind it
// while they take no input.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "conformance.h"
#include "support/sleeper_rate.h"
#include "support/x_client.h"

namespace conformance {
namespace {

using namespace std::chrono_literals;

// The box on screen with the keyboard focus, found by its caption; 0 if it
// does not come within 5 s.
unsigned long AwaitBox(const std::string& caption, bool focused = true) {
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (std::chrono::steady_clock::now() < deadline) {
    const unsigned long box = xclient::WaitForWindow(caption, 100);
    if (box && (!focused || xclient::FocusedClient() == box)) return box;
    std::this_thread::sleep_for(10ms);
  }
  return 0;
}

// Clicks the button Index places from the right of the box's button row,
// which sits at the bottom right inside a margin.
void ClickButton(unsigned long box, int fromRight) {
  const xclient::Rect r = xclient::ClientRect(box);
  xclient::MoveTo(r.X + r.Width - 14 - 40 - fromRight * 88, r.Y + r.Height - 14 - 10);
  xclient::Button(1, true);
  xclient::Button(1, false);
  xclient::Sync();
}

// Runs Drive(box) on a helper thread once the box with the caption is up,
// while the main thread runs MessageBox; returns its result.
int Answer(FormWindow* owner, const std::string& text, const std::string& caption, UINT type,
           const std::function<void(unsigned long)>& drive, bool focused = true) {
  std::atomic<bool> found{false};
  std::atomic<bool> stuck{false};
  std::thread helper([&] {
    const unsigned long box = AwaitBox(caption, focused);
    found = box != 0;
    if (!box) return;
    drive(box);
    // A box the drive did not answer would block the test for ever.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (xclient::Exists(box) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
    if (xclient::Exists(box)) {
      stuck = true;
      xclient::DestroyWindow(box);
    }
  });
  const int result = B().MessageBox(owner, text, caption, type);
  helper.join();
  EXPECT_TRUE(found) << "the box did not come up" << (focused ? " with the focus" : "");
  EXPECT_FALSE(stuck) << "the box was still open 5 s after the answer";
  return result;
}

auto Keys(std::vector<std::string> names) {
  return [names](unsigned long) {
    for (const std::string& n : names) {
      xclient::Tap(n);
      std::this_thread::sleep_for(20ms);
    }
  };
}

TEST(Box, EachTypeIsAnsweredByItsKeysTheMouseAndTheWindowManager) {
  auto owner = MakeWindow({{200, 150, 600, 400, ""}});
  struct Case {
    const char* name;
    UINT type;
    std::function<void(unsigned long)> drive;
    int result;
  };
  const Case cases[] = {
      {"OK: Return", MB_OK | MB_ICONINFORMATION, Keys({"Return"}), IDOK},
      {"OK: Escape", MB_OK | MB_ICONINFORMATION, Keys({"Escape"}), IDOK},
      {"OK: Space", MB_OK | MB_ICONINFORMATION, Keys({"space"}), IDOK},
      {"OK: keypad Enter", MB_OK, Keys({"KP_Enter"}), IDOK},
      {"OK: a click on the button", MB_OK | MB_ICONINFORMATION, [](unsigned long b) { ClickButton(b, 0); }, IDOK},
      {"OK: the window manager's close", MB_OK, [](unsigned long b) { xclient::WmClose(b); }, IDOK},
      {"OK/Cancel: Return", MB_OKCANCEL, Keys({"Return"}), IDOK},
      {"OK/Cancel: Escape", MB_OKCANCEL, Keys({"Escape"}), IDCANCEL},
      {"OK/Cancel: Tab, Space", MB_OKCANCEL, Keys({"Tab", "space"}), IDCANCEL},
      {"OK/Cancel: a click on Cancel", MB_OKCANCEL, [](unsigned long b) { ClickButton(b, 0); }, IDCANCEL},
      {"OK/Cancel: the window manager's close", MB_OKCANCEL, [](unsigned long b) { xclient::WmClose(b); }, IDCANCEL},
      {"Yes/No: Return", MB_YESNO | MB_ICONQUESTION, Keys({"Return"}), IDYES},
      {"Yes/No: Escape", MB_YESNO | MB_ICONQUESTION, Keys({"Escape"}), IDNO},
      {"Yes/No: Right, Return", MB_YESNO | MB_ICONQUESTION, Keys({"Right", "Return"}), IDNO},
      {"Yes/No/Cancel: Tab, Return", MB_YESNOCANCEL | MB_ICONWARNING, Keys({"Tab", "Return"}), IDNO},
      {"Yes/No/Cancel: Tab twice, Space", MB_YESNOCANCEL | MB_ICONWARNING, Keys({"Tab", "Tab", "space"}), IDCANCEL},
      {"Yes/No/Cancel: Escape", MB_YESNOCANCEL | MB_ICONERROR, Keys({"Escape"}), IDCANCEL},
      {"Yes/No/Cancel: Shift+Tab wraps to Cancel", MB_YESNOCANCEL,
       [](unsigned long) { xclient::Tap("Tab", {"Shift_L"}), xclient::Tap("Return"); }, IDCANCEL},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string caption = "Pytanie " + std::to_string(++n);
    EXPECT_EQ(Answer(owner->Window.get(), "Czy zapisać zmiany?", caption, c.type, c.drive), c.result);
    EXPECT_EQ(xclient::FindAnyWindow(caption), 0u) << "the box is gone";
  }
  EXPECT_EQ(owner->Events.Count(WM_KEYDOWN), 0) << "the keys that answered reached the box, not its owner";
}

TEST(Box, IsATransientModalDialogWithItsUtf8TitleSizedToItsTextAndCentredOnItsOwner) {
  auto owner = MakeWindow({{300, 200, 700, 450, ""}});
  const xclient::Rect ownerRect = xclient::ClientRect(owner->Xid);
  struct Seen {
    xclient::Rect rect;
    unsigned long transientFor = 0;
    std::vector<std::string> type, state;
    std::string title;
  };
  const auto look = [&](const std::string& text, const std::string& caption, Seen& seen) {
    Answer(owner->Window.get(), text, caption, MB_OK | MB_ICONINFORMATION, [&](unsigned long box) {
      seen.rect = xclient::ClientRect(box);
      seen.transientFor = xclient::TransientFor(box);
      seen.type = xclient::AtomNames(box, "_NET_WM_WINDOW_TYPE");
      seen.state = xclient::AtomNames(box, "_NET_WM_STATE");
      seen.title = xclient::Title(box);
      xclient::Tap("Return");
    });
  };
  Seen small, wide, tall;
  look("Żółw", "Ćwiczenie ąęłńóśźż", small);
  look("Zażółć gęślą jaźń, a potem jeszcze raz zażółć gęślą jaźń, i jeszcze raz", "Szeroki", wide);
  look("Pierwszy wiersz\nDrugi wiersz\n\nCzwarty wiersz", "Wysoki", tall);

  EXPECT_EQ(small.title, "Ćwiczenie ąęłńóśźż");
  EXPECT_EQ(small.transientFor, owner->Xid);
  EXPECT_NE(std::find(small.type.begin(), small.type.end(), "_NET_WM_WINDOW_TYPE_DIALOG"), small.type.end());
  EXPECT_NE(std::find(small.state.begin(), small.state.end(), "_NET_WM_STATE_MODAL"), small.state.end());
  for (const Seen* s : {&small, &wide, &tall}) {
    SCOPED_TRACE(s->title);
    EXPECT_LE(std::abs((s->rect.X + s->rect.Width / 2) - (ownerRect.X + ownerRect.Width / 2)), 2);
    EXPECT_LE(std::abs((s->rect.Y + s->rect.Height / 2) - (ownerRect.Y + ownerRect.Height / 2)), 2);
  }
  EXPECT_GT(wide.rect.Width, small.rect.Width + 250) << "sized to its text";
  EXPECT_EQ(wide.rect.Height, small.rect.Height);
  EXPECT_GT(tall.rect.Height, small.rect.Height + 25) << "a line more than the icon takes";
}

TEST(Box, TheOtherWindowsPaintAndTickBehindItAndTakeNoInput) {
  auto owner = MakeWindow({{100, 100, 500, 400, ""}});
  auto other = MakeWindow({{700, 100, 400, 300, ""}});
  std::atomic<int> ticks{0};
  auto timer = B().CreateTimer([&] {
    ++ticks;
    other->Frame(0x00AA00);
  });
  timer->Start(10);
  int ticksWhileOpen = 0, paintsBefore = 0;
  SleeperRate machine;
  double bar = 90;
  const long swapsBefore = Swaps();
  owner->Events.Messages.clear();
  other->Events.Messages.clear();
  const int result = Answer(
      owner->Window.get(), "Okno modalne", "Modalny", MB_OK,
      [&](unsigned long box) {
        const int start = ticks;
        machine.Restart();
        xclient::ExposeWindow(other->Xid);
        // Clicks on both windows behind the box.
        for (const TestWindow* w : {owner.get(), other.get()}) {
          const xclient::Rect r = xclient::ClientRect(w->Xid);
          xclient::MoveTo(r.X + 20, r.Y + 20);
          xclient::Button(1, true);
          xclient::Button(1, false);
          xclient::Sync();
        }
        std::this_thread::sleep_for(1s);
        ticksWhileOpen = ticks - start;
        bar = machine.Bar(90);
        // The clicks may have given another window the focus.
        xclient::WmActivate(box);
        AwaitBox("Modalny");
        xclient::Tap("Escape");
      },
      false);
  paintsBefore = other->Events.Count(WM_PAINT);
  timer->Stop();
  EXPECT_EQ(result, IDOK);
  std::printf("behind the box: %d ticks in 1 s, %d paints\n", ticksWhileOpen, paintsBefore);
  EXPECT_GE(ticksWhileOpen, bar);
  EXPECT_GE(Swaps() - swapsBefore, bar) << "and their frames are shown";
  EXPECT_GE(paintsBefore, 1) << "the expose of the other window was painted";
  for (const TestWindow* w : {owner.get(), other.get()})
    EXPECT_EQ(w->Events.Count(WM_LBUTTONDOWN) + w->Events.Count(WM_LBUTTONUP) + w->Events.Count(WM_KEYDOWN), 0);
  // Afterwards they take input again.
  const xclient::Rect r = xclient::ClientRect(owner->Xid);
  xclient::MoveTo(r.X + 30, r.Y + 30);
  xclient::Button(1, true);
  xclient::Button(1, false);
  xclient::Sync();
  EXPECT_TRUE(Pump(2000, [&] { return owner->Events.Count(WM_LBUTTONUP) == 1; }));
}

TEST(Box, AnotherClientDestroyingOrUnmappingItAnswersWithEscapeButAnIconifiedBoxStays) {
  auto owner = MakeWindow({{200, 150, 600, 400, ""}});
  const struct {
    const char* name;
    UINT type;
    std::function<void(unsigned long)> drive;
    int result;
  } cases[] = {
      {"destroyed", MB_OKCANCEL, [](unsigned long b) { xclient::DestroyWindow(b); }, IDCANCEL},
      {"unmapped", MB_YESNO, [](unsigned long b) { xclient::UnmapWindow(b); }, IDNO},
      {"destroyed, one button", MB_OK, [](unsigned long b) { xclient::DestroyWindow(b); }, IDOK},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Answer(owner->Window.get(), "Utracone", "Utracone " + std::to_string(++n), c.type, c.drive), c.result);
  }

  bool stayed = false;
  owner->Events.Messages.clear();
  const int result = Answer(owner->Window.get(), "Ikona", "Zwinięte", MB_YESNO, [&](unsigned long box) {
    // Iconified until it stays so for longer than a wrong answer takes to
    // come. Asked again while it is on screen: a request that comes before the
    // window manager manages the box is not acted on, and the activation the
    // program asks for once it has seen its box mapped (late on a busy
    // machine) brings it back.
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + 5s;
    Clock::time_point asked{}, hiddenSince{};
    while (Clock::now() < deadline) {
      const auto now = Clock::now();
      if (xclient::Viewable(box)) {
        hiddenSince = {};
        if (now - asked >= 500ms) {
          xclient::WmIconify(box);
          asked = now;
        }
      } else if (hiddenSince == Clock::time_point{}) {
        hiddenSince = now;
      } else if (now - hiddenSince >= 300ms) {
        break;
      }
      std::this_thread::sleep_for(10ms);
    }
    stayed = xclient::FindAnyWindow("Zwinięte") != 0 && !xclient::Viewable(box);
    xclient::WmActivate(box);
    if (AwaitBox("Zwinięte")) xclient::Tap("Return");
  });
  EXPECT_TRUE(stayed) << "iconified, the box is still open";
  EXPECT_EQ(result, IDYES);
}

// A form destroyed while its box is up (by a timer behind the box): the box
// stays until it is answered, and showing it again after an iconify asks
// nothing of the owner that is gone.
TEST(Box, OutlivesItsOwnerUntilAnswered) {
  auto owner = MakeWindow({{200, 150, 600, 400, ""}});
  std::unique_ptr<LoopTimer> destroy = B().CreateTimer([&] {
    destroy->Stop();
    owner.reset();
  });
  destroy->Start(200);
  bool stayed = false;
  const int result =
      Answer(owner->Window.get(), "Bez właściciela", "Bez właściciela", MB_YESNO, [&](unsigned long box) {
        std::this_thread::sleep_for(400ms);
        stayed = xclient::Viewable(box);
        xclient::WmIconify(box);
        std::this_thread::sleep_for(300ms);
        xclient::WmActivate(box);
        if (AwaitBox("Bez właściciela")) xclient::Tap("Return");
      });
  EXPECT_FALSE(owner) << "the owner was not destroyed while the box was up";
  EXPECT_TRUE(stayed) << "the box went with its owner";
  EXPECT_EQ(result, IDYES);
}

TEST(Box, AQuitEndsTheBoxAndTheLoopAroundIt) {
  auto owner = MakeWindow();
  int boxResult = 0;
  bool inLoopInBox = false;
  std::unique_ptr<LoopTimer> open, quit;
  open = B().CreateTimer([&] {
    open->Stop();
    boxResult = B().MessageBox(owner->Window.get(), "Koniec", "Koniec", MB_OKCANCEL);
  });
  quit = B().CreateTimer([&] {
    quit->Stop();
    inLoopInBox = B().InLoop() && xclient::FindWindow("Koniec") != 0;
    B().Quit(5);
  });
  open->Start(20);
  quit->Start(500);
  EXPECT_EQ(B().Run(), 5);
  EXPECT_TRUE(inLoopInBox);
  EXPECT_EQ(boxResult, IDCANCEL) << "as Esc";
  EXPECT_FALSE(B().InLoop());
  Pump(50);
  EXPECT_EQ(xclient::FindAnyWindow("Koniec"), 0u);
}

// No window manager: the box takes the focus itself.
TEST(BareBox, IsAnsweredWithoutAWindowManager) {
  auto owner = MakeWindow();
  EXPECT_EQ(Answer(owner->Window.get(), "Bez menedżera okien", "Bez menedżera", MB_YESNO, Keys({"Tab", "Return"})),
            IDNO);
}

// A text taller than the screen is cut: the box and its button stay on it.
TEST(BareBox, ATextTallerThanTheScreenIsCutAndItsButtonStaysOnIt) {
  auto owner = MakeWindow();
  std::string text;
  for (int line = 1; line <= 100; ++line) text += "Linia " + std::to_string(line) + "\n";
  const xclient::Rect screen = xclient::ClientRect(xclient::Root());
  xclient::Rect seen;
  EXPECT_EQ(Answer(owner->Window.get(), text, "Wysoki", MB_OK,
                   [&](unsigned long box) {
                     seen = xclient::ClientRect(box);
                     ClickButton(box, 0);
                   }),
            IDOK);
  EXPECT_GE(seen.Y, 0);
  EXPECT_LE(seen.Y + seen.Height, screen.Height);
  EXPECT_GT(seen.Height, screen.Height / 2) << "cut to more than it needs";
}

// A display without GLX: no format, no context, but windows still show and
// paint, and the box (which needs no GL) still answers.
TEST(NoGlx, WindowsShowAndPaintAndTheBoxAnswers) {
  EXPECT_FALSE(B().OffersOpenGL());
  auto t = MakeWindow({.Gl = false, .Show = false});
  EXPECT_FALSE(B().SetPixelFormat(*t->Window, PixelFormat{}));
  EXPECT_EQ(B().CreateContext(*t->Window), nullptr);
  t->Window->Show(SW_SHOWNORMAL);
  ASSERT_TRUE(Pump(5000, [&] { return t->Window->Exposed() && t->Events.Count(WM_PAINT) > 0; }));
  const long swaps = Swaps();
  B().SwapBuffers(*t->Window);
  EXPECT_EQ(Swaps(), swaps);
  EXPECT_EQ(Answer(t->Window.get(), "Brak OpenGL", "Brak OpenGL", MB_OK | MB_ICONERROR, Keys({"Return"})), IDOK);
}

}  // namespace
}  // namespace conformance
