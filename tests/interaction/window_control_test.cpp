// The window a program controls at run time, under a real window manager,
// read back as another X client reads it: bounds set through the form move
// the frame at once and raise OnResize, the form's fields follow moves made
// by another client, and the window state, set by the program or by the
// window manager, comes with the WM_SIZE Windows sends.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/probe.h"
#include "support/x_client.h"

namespace {

class SizeRecorder : public ProbeForm1 {
public:
  using ProbeForm1::ProbeForm1;
  struct Size {
    WPARAM Kind;
    int Width, Height;
  };
  std::vector<Size> Sizes;
  int Moves = 0;

protected:
  void WndProc(TMessage& m) override {
    ProbeForm1::WndProc(m);
    if (m.Msg == WM_SIZE) Sizes.push_back({m.WParam, LOWORD(m.LParam), HIWORD(m.LParam)});
    if (m.Msg == WM_MOVE) ++Moves;
  }
};

xclient::Rect BoundsOf(const TForm& form) { return {form.Left, form.Top, form.Width, form.Height}; }

std::string Show(const xclient::Rect& r) {
  return std::to_string(r.Width) + "x" + std::to_string(r.Height) + "+" + std::to_string(r.X) + "+" +
         std::to_string(r.Y);
}

class WindowControl : public testing::Test {
protected:
  void SetUp() override {
    form = MakeForm<SizeRecorder>();
    form->OnResize = [this](TObject*) { ++resizes; };
    form->Show();
    id = XWindowOf(*form);
    // The demo's outer 870x500, the frame the window manager's own (openbox
    // 1 px a side and a title, icewm 5 px and a title, fluxbox none a side).
    ASSERT_TRUE(Pump(5000,
                     [&] {
                       const xclient::Rect frame = xclient::FrameRect(id), client = xclient::ClientRect(id);
                       return WindowOf(*form)->Exposed() && frame.Width == 870 && frame.Height == 500 &&
                              frame != client && form->ClientWidth() == client.Width &&
                              form->ClientHeight() == client.Height;
                     }))
        << "client " << form->ClientWidth() << "x" << form->ClientHeight() << ", frame " << Show(xclient::FrameRect(id))
        << ", window " << Show(xclient::ClientRect(id)) << ": " << xclient::Describe(id);
    Pump(300);
  }
  void TearDown() override { delete form; }

  SizeRecorder* form = nullptr;
  unsigned long id = 0;
  int resizes = 0;
};

TEST_F(WindowControl, BoundsSetAtRunTimeMoveTheFrameAndReadsFollowIt) {
  struct Case {
    const char* name;
    std::function<void(TForm&)> set;
    xclient::Rect frame;  // as another client sees it; a client size where Width or Height is negative
    bool resized;
  };
  const Case cases[] = {
      {"SetBounds", [](TForm& f) { f.SetBounds(100, 50, 600, 400); }, {100, 50, 600, 400}, true},
      {"SetWidth", [](TForm& f) { f.SetWidth(700); }, {100, 50, 700, 400}, true},
      {"SetHeight", [](TForm& f) { f.SetHeight(450); }, {100, 50, 700, 450}, true},
      {"SetLeft", [](TForm& f) { f.SetLeft(30); }, {30, 50, 700, 450}, false},
      {"SetTop", [](TForm& f) { f.SetTop(40); }, {30, 40, 700, 450}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = resizes, frames = form->Frames;
    c.set(*form);
    EXPECT_TRUE(Pump(3000, [&] { return xclient::FrameRect(id) == c.frame && BoundsOf(*form) == c.frame; }))
        << "frame " << Show(xclient::FrameRect(id)) << ", form " << Show(BoundsOf(*form)) << ", asked "
        << Show(c.frame);
    Pump(200);
    EXPECT_EQ(BoundsOf(*form), xclient::FrameRect(id)) << "the form reads the window's bounds";
    EXPECT_EQ(form->ClientWidth(), xclient::ClientRect(id).Width);
    if (c.resized) {
      EXPECT_GT(resizes, before) << "OnResize";
      EXPECT_GT(form->Frames, frames) << "drawn at the new size";
    }
  }
  // The client area, the frame kept.
  const xclient::Rect frame = xclient::FrameRect(id), client = xclient::ClientRect(id);
  form->SetClientWidth(500);
  form->SetClientHeight(300);
  EXPECT_TRUE(Pump(3000, [&] { return xclient::ClientRect(id).Width == 500 && xclient::ClientRect(id).Height == 300; }))
      << Show(xclient::ClientRect(id));
  Pump(200);
  EXPECT_EQ(form->ClientWidth(), 500);
  EXPECT_EQ(form->ClientHeight(), 300);
  EXPECT_EQ(form->Width, 500 + frame.Width - client.Width);
  EXPECT_EQ(BoundsOf(*form), xclient::FrameRect(id));

  // Moved and resized by another client: the fields follow.
  const int moves = form->Moves;
  ASSERT_EQ(std::system(("xdotool windowmove " + std::to_string(id) + " 220 180").c_str()), 0);
  EXPECT_TRUE(Pump(3000, [&] { return form->Moves > moves && BoundsOf(*form) == xclient::FrameRect(id); }))
      << "frame " << Show(xclient::FrameRect(id)) << ", form " << Show(BoundsOf(*form));
  ResizeClient(*form, 640, 360);
  EXPECT_TRUE(Pump(3000, [&] { return form->ClientWidth() == 640 && BoundsOf(*form) == xclient::FrameRect(id); }))
      << "frame " << Show(xclient::FrameRect(id)) << ", form " << Show(BoundsOf(*form));
}

bool Has(const std::vector<std::string>& atoms, const std::string& name) {
  return std::find(atoms.begin(), atoms.end(), name) != atoms.end();
}

TEST_F(WindowControl, TheStateSetByTheProgramOrTheWindowManagerComesWithItsSize) {
  const int width = form->ClientWidth(), height = form->ClientHeight();
  struct Step {
    const char* name;
    std::function<void()> act;
    TWindowState state;
    WPARAM kind;  // of the last WM_SIZE
  };
  const Step steps[] = {
      {"program maximises", [&] { form->SetWindowState(wsMaximized); }, wsMaximized, SIZE_MAXIMIZED},
      {"program restores", [&] { form->SetWindowState(wsNormal); }, wsNormal, SIZE_RESTORED},
      {"program minimises", [&] { form->SetWindowState(wsMinimized); }, wsMinimized, SIZE_MINIMIZED},
      {"program restores the minimised", [&] { form->SetWindowState(wsNormal); }, wsNormal, SIZE_RESTORED},
      {"window manager minimises", [&] { xclient::WmIconify(id); }, wsMinimized, SIZE_MINIMIZED},
      {"window manager restores", [&] { xclient::WmActivate(id); }, wsNormal, SIZE_RESTORED},
      {"window manager maximises", [&] { xclient::WmMaximize(id, true); }, wsMaximized, SIZE_MAXIMIZED},
      {"program restores the window manager's maximised", [&] { form->SetWindowState(wsNormal); }, wsNormal,
       SIZE_RESTORED},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    form->Sizes.clear();
    s.act();
    const bool exposed = s.state != wsMinimized;
    EXPECT_TRUE(Pump(3000,
                     [&] {
                       return form->WindowState() == s.state && WindowOf(*form)->Exposed() == exposed &&
                              !form->Sizes.empty() && form->Sizes.back().Kind == s.kind &&
                              (s.state != wsMaximized || form->ClientWidth() > 1800);
                     }))
        << "state " << form->WindowState() << ", sizes " << form->Sizes.size();
    Pump(300);
    ASSERT_FALSE(form->Sizes.empty());
    const SizeRecorder::Size last = form->Sizes.back();
    EXPECT_EQ(last.Kind, s.kind);
    if (s.kind == SIZE_MINIMIZED) {
      EXPECT_EQ(last.Width + last.Height, 0);
      EXPECT_TRUE(IsIconic(form->GetHandle()));
      EXPECT_TRUE(Has(xclient::AtomNames(id, "_NET_WM_STATE"), "_NET_WM_STATE_HIDDEN"));
    } else if (s.kind == SIZE_RESTORED) {
      EXPECT_EQ(last.Width, width);
      EXPECT_EQ(last.Height, height);
      EXPECT_FALSE(Has(xclient::AtomNames(id, "_NET_WM_STATE"), "_NET_WM_STATE_MAXIMIZED_VERT"));
    } else {
      EXPECT_EQ(last.Width, form->ClientWidth());
      EXPECT_TRUE(Has(xclient::AtomNames(id, "_NET_WM_STATE"), "_NET_WM_STATE_MAXIMIZED_VERT"));
    }
  }
}

// The window's _NET_WM_STATE, for a report.
std::string States(unsigned long id) {
  std::string states;
  for (const std::string& name : xclient::AtomNames(id, "_NET_WM_STATE")) states += (states.empty() ? "" : " ") + name;
  return "[" + states + "]";
}

// What xprop, another client, prints of one of the window's properties.
std::string Xprop(unsigned long id, const std::string& property) {
  std::string out;
  if (FILE* pipe = popen(("xprop -id " + std::to_string(id) + " " + property).c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
  }
  return out;
}

TEST_F(WindowControl, BorderStylesAndFullScreenAsTheWindowManagerSeesThem) {
  // Motif's decorations, which every window manager reads: the title, the
  // minimise and maximise buttons. A property that is not there is all of them.
  constexpr long kTitle = 0x8, kMinimize = 0x20, kMaximize = 0x40;
  struct Case {
    TFormBorderStyle style;
    long decorations;
    bool fixedSize, dialog, framed;
  };
  const Case cases[] = {
      {bsNone, 0, false, false, false},
      {bsSingle, kTitle | kMinimize, true, false, true},
      {bsDialog, kTitle, true, true, true},
      {bsSizeable, kTitle | kMinimize | kMaximize, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    form->SetBorderStyle(c.style);
    EXPECT_EQ(form->BorderStyle(), c.style);
    EXPECT_TRUE(Pump(3000, [&] { return (xclient::FrameRect(id) != xclient::ClientRect(id)) == c.framed; }))
        << "frame " << Show(xclient::FrameRect(id)) << ", client " << Show(xclient::ClientRect(id));
    const std::string motif = Xprop(id, "_MOTIF_WM_HINTS");
    long flags = 0, functions = 0, decorations = kTitle | kMinimize | kMaximize;
    if (motif.find("not found") == std::string::npos) {
      ASSERT_EQ(std::sscanf(motif.c_str() + motif.find('='), "= %lx, %lx, %lx", &flags, &functions, &decorations), 3)
          << motif;
      if (!(flags & 2) || (decorations & 1)) decorations = kTitle | kMinimize | kMaximize;  // all
    }
    EXPECT_EQ(decorations & (kTitle | kMinimize | kMaximize), c.decorations) << motif;
    const std::string sizes = Xprop(id, "WM_NORMAL_HINTS");
    const std::string client = std::to_string(form->ClientWidth()) + " by " + std::to_string(form->ClientHeight());
    EXPECT_EQ(sizes.find("maximum size: " + client) != std::string::npos, c.fixedSize) << sizes;
    EXPECT_EQ(Has(xclient::AtomNames(id, "_NET_WM_WINDOW_TYPE"), "_NET_WM_WINDOW_TYPE_DIALOG"), c.dialog);
  }

  // VCL's full screen: no border and maximised; back by either.
  const xclient::Rect screen{0, 0, Screen->Width(), Screen->Height()};
  const xclient::Rect normal = xclient::ClientRect(id);
  form->SetBorderStyle(bsNone);
  form->SetWindowState(wsMaximized);
  EXPECT_TRUE(Pump(3000, [&] { return xclient::ClientRect(id) == screen && BoundsOf(*form) == screen; }))
      << Show(xclient::ClientRect(id));
  EXPECT_TRUE(Has(xclient::AtomNames(id, "_NET_WM_STATE"), "_NET_WM_STATE_FULLSCREEN"));
  EXPECT_EQ(form->WindowState(), wsMaximized);
  EXPECT_EQ(BoundsOf(*form), screen);
  form->SetBorderStyle(bsSizeable);
  EXPECT_TRUE(Pump(3000,
                   [&] {
                     return !Has(xclient::AtomNames(id, "_NET_WM_STATE"), "_NET_WM_STATE_FULLSCREEN") &&
                            Has(xclient::AtomNames(id, "_NET_WM_STATE"), "_NET_WM_STATE_MAXIMIZED_VERT") &&
                            xclient::FrameRect(id) != xclient::ClientRect(id);
                   }))
      << "maximised with its frame: " << States(id) << ", frame " << Show(xclient::FrameRect(id)) << ", client "
      << Show(xclient::ClientRect(id));
  form->SetBorderStyle(bsNone);
  EXPECT_TRUE(Pump(3000, [&] { return xclient::ClientRect(id) == screen; }))
      << "full screen again: " << States(id) << ", client " << Show(xclient::ClientRect(id)) << ", frame "
      << Show(xclient::FrameRect(id)) << ", " << Xprop(id, "_MOTIF_WM_HINTS");
  form->SetWindowState(wsNormal);
  EXPECT_TRUE(Pump(3000, [&] { return form->WindowState() == wsNormal && xclient::ClientRect(id) != screen; }))
      << "restored: " << States(id) << ", client " << Show(xclient::ClientRect(id)) << ", "
      << Xprop(id, "_MOTIF_WM_HINTS");
  form->SetBorderStyle(bsSizeable);
  EXPECT_TRUE(Pump(3000,
                   [&] {
                     const xclient::Rect client = xclient::ClientRect(id);
                     return client.Width == normal.Width && client.Height == normal.Height &&
                            xclient::FrameRect(id) != xclient::ClientRect(id);
                   }))
      << Show(xclient::ClientRect(id)) << " for " << Show(normal);
}

// The top one of these windows in the stacking order: above them a window
// manager may keep its own panels (icewm's task bar, fluxbox's tool bar),
// as EWMH's dock layer is above every normal window.
unsigned long TopOf(const std::vector<unsigned long>& windows) {
  unsigned long top = 0;
  for (const unsigned long w : xclient::TitledWindows())
    if (std::find(windows.begin(), windows.end(), w) != windows.end()) top = w;
  return top;
}

// What is above the window in the stacking order, for a report.
std::string Above(unsigned long window) {
  const std::vector<unsigned long> stack = xclient::TitledWindows();
  std::string above;
  for (auto w = std::find(stack.begin(), stack.end(), window); w != stack.end(); ++w)
    if (*w != window) above += " '" + xclient::Title(*w) + "'";
  return above.empty() ? "nothing" : above;
}

TEST_F(WindowControl, FocusComesAsWmActivateAndTheFormsAndApplicationsEvents) {
  // Deleted, and the application's handlers (which write to this test's
  // events) dropped, however the test ends.
  struct Cleanup {
    SizeRecorder* other;
    ~Cleanup() {
      Application->OnActivate() = nullptr;
      Application->OnDeactivate() = nullptr;
      delete other;
    }
  };
  auto* other = MakeForm<SizeRecorder>();
  const Cleanup cleanup{other};
  other->SetCaption("the other form");
  other->SetBounds(700, 300, 400, 300);
  other->Show();
  ASSERT_TRUE(Pump(5000, [&] { return WindowOf(*other)->Exposed(); }));
  const unsigned long otherId = XWindowOf(*other);
  std::vector<std::string> events;
  const auto log = [&](TNotifyEvent& event, std::string name) {
    event = [&events, name](TObject*) { events.push_back(name); };
  };
  log(form->OnActivate(), "form on");
  log(form->OnDeactivate(), "form off");
  log(other->OnActivate(), "other on");
  log(other->OnDeactivate(), "other off");
  log(Application->OnActivate(), "application on");
  log(Application->OnDeactivate(), "application off");
  xclient::WmActivate(otherId);
  ASSERT_TRUE(Pump(3000, [&] { return other->Active(); }));
  Pump(200);
  // Another program's window, to take the focus from both.
  ASSERT_EQ(std::system("xmessage -title focus-thief focus-thief & echo $! >focus-thief.pid"), 0);
  const unsigned long thief = xclient::WaitForWindow("focus-thief", 5000);
  ASSERT_NE(thief, 0u);

  struct Step {
    const char* name;
    std::function<void()> act;
    unsigned long focused;
    std::vector<std::string> events;
  };
  const Step steps[] = {
      {"window manager activates the form", [&] { xclient::WmActivate(id); }, id, {"other off", "form on"}},
      {"the other form's SetFocus", [&] { other->SetFocus(); }, otherId, {"form off", "other on"}},
      {"the form's SetFocus", [&] { form->SetFocus(); }, id, {"other off", "form on"}},
      {"another program's window", [&] { xclient::WmActivate(thief); }, thief, {"form off", "application off"}},
      {"back to the form", [&] { xclient::WmActivate(id); }, id, {"application on", "form on"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    events.clear();
    // Asked again where the window manager has not moved the focus within a
    // second: a loaded machine can get a request to it before it has settled
    // the last change, and it may drop it (the backend's word is "ask").
    const auto there = [&] { return xclient::FocusedClient() == s.focused && events.size() >= s.events.size(); };
    bool moved = false;
    for (int attempt = 0; attempt < 3 && !moved; ++attempt) {
      s.act();
      moved = Pump(1000, there);
    }
    EXPECT_TRUE(moved);
    Pump(300);
    EXPECT_EQ(events, s.events);
    EXPECT_EQ(form->Active(), s.focused == id);
    EXPECT_EQ(other->Active(), s.focused == otherId);
  }
  std::system("kill $(cat focus-thief.pid); rm -f focus-thief.pid");
  // Raised without the focus: the top of the program's windows. The window
  // manager's raise of the form it activated comes first.
  const std::vector<unsigned long> forms{id, otherId};
  ASSERT_TRUE(Pump(3000, [&] { return TopOf(forms) == id; })) << "above the form:" << Above(id);
  Pump(200);
  other->BringToFront();
  // fluxbox raises a window at its own request only while it (or a window
  // it is transient for) has the focus: its guard against a window pushing
  // itself over the one the user works in. ICCCM leaves the stacking of a
  // managed window to the window manager.
  if (xclient::WindowManagerName() == "fluxbox") {
    Pump(500);
    EXPECT_EQ(TopOf(forms), id) << "fluxbox kept the focused form on top";
  } else {
    EXPECT_TRUE(Pump(3000, [&] { return TopOf(forms) == otherId; })) << "above the other form:" << Above(otherId);
  }
  form->BringToFront();
  EXPECT_TRUE(Pump(3000, [&] { return TopOf(forms) == id; })) << "above the form:" << Above(id);
  EXPECT_TRUE(form->Active());
}

// Each shape as the server shows it with the pointer over the window: a
// cursor of its own, the same again for the same shape, the screen's over
// the form's while it is not crDefault.
TEST_F(WindowControl, CursorsFromTheThemeAndTheScreensOverTheForms) {
  const xclient::Rect client = xclient::ClientRect(id);
  xclient::MoveTo(client.X + client.Width / 2, client.Y + client.Height / 2);
  xclient::Sync();
  Pump(200);
  const auto shown = [&](TCursor cursor) {
    form->SetCursor(cursor);
    EXPECT_EQ(form->Cursor(), cursor);
    Pump(100);
    return xclient::ShownCursor();
  };
  const xclient::CursorImage standard = shown(crDefault);
  std::vector<unsigned long> serials{standard.Serial};
  for (const TCursor cursor :
       {crArrow, crCross, crIBeam, crSizeAll, crSizeNS, crSizeWE, crHandPoint, crHourGlass, crNo, crNone}) {
    SCOPED_TRACE(cursor);
    const xclient::CursorImage image = shown(cursor);
    std::printf("cursor %d: \"%s\" %dx%d\n", cursor, image.Name.c_str(), image.Width, image.Height);
    if (cursor == crArrow) continue;  // may be the desktop's own
    EXPECT_EQ(std::count(serials.begin(), serials.end(), image.Serial), 0) << "a shape of its own";
    serials.push_back(image.Serial);
  }
  const xclient::CursorImage cross = shown(crCross);
  form->SetCursor(crIBeam);
  Screen->SetCursor(crCross);
  Pump(100);
  EXPECT_EQ(xclient::ShownCursor().Name, cross.Name) << "the screen's";
  EXPECT_EQ(form->Cursor(), crIBeam);
  Screen->SetCursor(crDefault);
  Pump(100);
  EXPECT_EQ(xclient::ShownCursor().Name, shown(crIBeam).Name) << "the form's again";
  form->SetCursor(crDefault);
}

// Set before the first show: the window is placed and shown so.
TEST(WindowControlBeforeShow, TheStoredBoundsAndStateAreTheFirstShows) {
  auto* form = MakeForm<SizeRecorder>();
  form->SetBounds(60, 70, 500, 300);
  EXPECT_EQ(BoundsOf(*form), (xclient::Rect{60, 70, 500, 300}));
  form->Show();
  const unsigned long id = XWindowOf(*form);
  EXPECT_TRUE(Pump(5000, [&] {
    return WindowOf(*form)->Exposed() && xclient::FrameRect(id) == xclient::Rect{60, 70, 500, 300};
  })) << Show(xclient::FrameRect(id));
  // Shown again before the window manager has let go of it: a manager that
  // unmanages a withdrawn window late removes the state written for the map.
  const char* wm = std::getenv("ORVANE_TEST_WM_PID");
  ASSERT_TRUE(wm) << "no window manager's pid from the session";
  const pid_t manager = pid_t(std::atol(wm));
  // Stopped, the manager may hold the server grabbed, and every request waits
  // for it: it goes on at the latest after 5 s, whatever this case does meanwhile.
  using Clock = std::chrono::steady_clock;
  std::atomic<Clock::rep> goOn{(Clock::now() + std::chrono::seconds(5)).time_since_epoch().count()};
  ASSERT_EQ(kill(manager, SIGSTOP), 0);
  std::jthread late([manager, &goOn] {
    while (Clock::now().time_since_epoch().count() < goOn.load())
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    kill(manager, SIGCONT);
  });
  ShowWindow(form->GetHandle(), SW_HIDE);
  ASSERT_TRUE(Pump(3000, [&] { return !xclient::Viewable(id); }));
  form->SetWindowState(wsMaximized);
  EXPECT_EQ(form->WindowState(), wsMaximized);
  goOn = (Clock::now() + std::chrono::milliseconds(300)).time_since_epoch().count();
  form->Show();
  late.join();
  EXPECT_TRUE(Pump(5000, [&] { return WindowOf(*form)->Exposed() && form->ClientWidth() > 1800; }));
  EXPECT_EQ(form->WindowState(), wsMaximized);
  delete form;
}

}  // namespace
