// The test kit (<orvane/testing.h>): input through the form's typed events,
// the way each backend reports a windowing system's, so that what the view
// makes of it is what it makes of a user's.
#include <orvane/testing.h>

#include <zlib.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "backend_choice.h"
#include "form_link.h"
#include "png_file.h"
#include "session_record.h"
#include "timer_registry.h"

namespace orvane::testing {

using namespace orvane::platform;

namespace {

// What the kit's user holds, as a windowing system would report it.
HeldInput gHeld;

// Input goes in where a replayed session's does, through the link's Input(). A form without a link
// throws, so the kit's callers need no check of their own.
WindowEvents& EventsOf(TForm& Form) {
  FormLink* link = FormLink::Of(Form.GetHandle());
  if (!link) throw std::runtime_error("orvane::testing: the form has no window");
  return link->Input();
}

// Runs what the last event left in the queue, so that a test sees its effects when the kit's call
// returns.
void Settle() { Application->ProcessMessages(); }

MouseButton Native(Button Which) {
  switch (Which) {
    case Button::Right: return MouseButton::Right;
    case Button::Middle: return MouseButton::Middle;
    default: return MouseButton::Left;
  }
}

// Counts from the steady clock's own start and is cut to 32 bits, so only the difference between
// two presses means anything.
std::uint32_t NowMs() {
  using namespace std::chrono;
  return std::uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The US keyboard's key for a virtual-key code: X key code and keysyms.
PhysicalKey KeyFor(WORD Vk) {
  struct Row {
    WORD Vk;
    std::uint32_t Code, Level1, Level2;
  };
  static const Row kKeys[] = {
      {VK_BACK, 22, 0xff08, 0xff08},  {VK_TAB, 23, 0xff09, 0xfe20},     {VK_RETURN, 36, 0xff0d, 0xff0d},
      {VK_SHIFT, 50, 0xffe1, 0xffe1}, {VK_CONTROL, 37, 0xffe3, 0xffe3}, {VK_MENU, 64, 0xffe9, 0xffe7},
      {VK_ESCAPE, 9, 0xff1b, 0xff1b}, {VK_SPACE, 65, 0x20, 0x20},       {VK_PRIOR, 112, 0xff55, 0xff55},
      {VK_NEXT, 117, 0xff56, 0xff56}, {VK_END, 115, 0xff57, 0xff57},    {VK_HOME, 110, 0xff50, 0xff50},
      {VK_LEFT, 113, 0xff51, 0xff51}, {VK_UP, 111, 0xff52, 0xff52},     {VK_RIGHT, 114, 0xff53, 0xff53},
      {VK_DOWN, 116, 0xff54, 0xff54}, {VK_INSERT, 118, 0xff63, 0xff63}, {VK_DELETE, 119, 0xffff, 0xffff},
      {VK_OEM_PLUS, 21, '=', '+'},    {VK_OEM_MINUS, 20, '-', '_'},     {VK_OEM_COMMA, 59, ',', '<'},
      {VK_OEM_PERIOD, 60, '.', '>'},
  };
  // Indexed by letter, A first, because X key codes follow the keys' places on the board and not
  // the alphabet: B has index 1 and gets 56.
  static const std::uint32_t kLetterCodes[26] = {38, 56, 54, 40, 26, 41, 42, 43, 31, 44, 45, 46, 58,
                                                 57, 32, 33, 24, 27, 39, 28, 30, 55, 25, 53, 29, 52};
  static const char kShiftedDigits[] = ")!@#$%^&*(";
  PhysicalKey key;
  if (Vk >= 'A' && Vk <= 'Z') {
    key = {kLetterCodes[Vk - 'A'], std::uint32_t(Vk - 'A' + 'a'), std::uint32_t(Vk), 0, false};
  } else if (Vk >= '0' && Vk <= '9') {
    // The digit row runs from 1 to 0, so '1' is 10, '9' is 18 and '0' comes last at 19. The
    // shifted signs are indexed by the digit itself: '2' gives '@'.
    key = {Vk == '0' ? 19u : std::uint32_t(Vk - '1' + 10), std::uint32_t(Vk), std::uint32_t(kShiftedDigits[Vk - '0']),
           0, false};
  } else if (Vk >= VK_F1 && Vk <= VK_F1 + 11) {
    const std::uint32_t n = Vk - VK_F1;
    // The codes are not in one run: F1 to F10 are 67 to 76, F11 and F12 are 95 and 96. The keysyms
    // are, so F11, with n 10, gets 0xffc8.
    key = {n < 10 ? 67 + n : 95 + (n - 10), 0xffbe + n, 0xffbe + n, 0, false};
  } else {
    const auto row = std::find_if(std::begin(kKeys), std::end(kKeys), [Vk](const Row& r) { return r.Vk == Vk; });
    if (row == std::end(kKeys))
      throw std::invalid_argument("orvane::testing: no key gives virtual key " + std::to_string(Vk));
    key = {row->Code, row->Level1, row->Level2, 0, false};
  }
  // Only Shift chooses the level; Control and Alt leave the produced keysym as it is.
  key.Produced = gHeld.Keys.Shift ? key.Level2 : key.Level1;
  return key;
}

// The modifier a key holds itself, on its press and until its release.
void Hold(WORD Vk, bool Down) {
  if (Vk == VK_SHIFT) gHeld.Keys.Shift = Down;
  if (Vk == VK_CONTROL) gHeld.Keys.Control = Down;
  if (Vk == VK_MENU) gHeld.Keys.Alt = Down;
}

}  // namespace

void Start(Backend Where) {
  // A backend that already runs is kept, whatever Where asks for.
  if (RunningBackend()) return;
  // Set before Initialize, and over any value the caller's environment had.
  if (Where == Backend::Headless) setenv("ORVANE_PLATFORM", "headless", 1);
  Application->Initialize();
}

// Handles messages for up to a second until the client area has exactly this size. The size is
// tested before the deadline, so one reached in the last round still counts.
bool WaitForClientSize(TForm& Form, int Width, int Height) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (!(Form.ClientWidth() == Width && Form.ClientHeight() == Height)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    Settle();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void Press(TForm& Form, Button Which, int X, int Y) {
  // The button is added before the event goes out, so a press reports itself among the held
  // buttons. gHeld is shared by all forms and keeps the button until Release.
  gHeld.Buttons |= unsigned(Native(Which));
  EventsOf(Form).ButtonPressed(Native(Which), {X, Y}, NowMs(), gHeld);
  Settle();
}

void Move(TForm& Form, int X, int Y) {
  EventsOf(Form).PointerMoved({X, Y}, gHeld);
  Settle();
}

void Release(TForm& Form, Button Which, int X, int Y) {
  // Taken out first, so the release no longer reports its own button as held; others that are down
  // stay.
  gHeld.Buttons &= ~unsigned(Native(Which));
  EventsOf(Form).ButtonReleased(Native(Which), {X, Y}, gHeld);
  Settle();
}

// The last point gets both a move and the release. A path of one point is a press and a release in
// the same place, with no move between.
void Drag(TForm& Form, Button Which, const std::vector<Point>& Path) {
  if (Path.empty()) throw std::invalid_argument("orvane::testing::Drag: an empty path");
  Press(Form, Which, Path.front().X, Path.front().Y);
  for (std::size_t i = 1; i < Path.size(); ++i) Move(Form, Path[i].X, Path[i].Y);
  Release(Form, Which, Path.back().X, Path.back().Y);
}

void Wheel(TForm& Form, int Notches, int X, int Y) {
  FormWindow& window = *FormWindowOf(Form.GetHandle());
  // The screen's origin in client coordinates is the client area's screen position negated. With
  // the client area at (100, 50) it is (-100, -50), and X 10 becomes 110, the screen position
  // WheelTurned takes.
  const POINT origin = window.ScreenToClient({0, 0});
  EventsOf(Form).WheelTurned(0, 120 * Notches, {X - origin.x, Y - origin.y}, gHeld);
  Settle();
}

// Sends the key alone, with no text; Type sends text, with no key. A modifier stays held for the
// calls that follow until its KeyUp, and its own press already reports it as held.
void KeyDown(TForm& Form, WORD VirtualKey) {
  const PhysicalKey key = KeyFor(VirtualKey);
  Hold(VirtualKey, true);
  EventsOf(Form).KeyPressed(key, false, gHeld.Keys);
  Settle();
}

// The key is looked up while the modifier still counts as held; the event then reports the
// modifiers that are left.
void KeyUp(TForm& Form, WORD VirtualKey) {
  const PhysicalKey key = KeyFor(VirtualKey);
  Hold(VirtualKey, false);
  EventsOf(Form).KeyReleased(key, gHeld.Keys);
  Settle();
}

void Tap(TForm& Form, WORD VirtualKey) {
  KeyDown(Form, VirtualKey);
  KeyUp(Form, VirtualKey);
}

void Type(TForm& Form, const std::string& Utf8) {
  EventsOf(Form).TextTyped(Utf8);
  Settle();
}

// Calls the timers' handlers directly, without waiting for their intervals. Each round runs every
// enabled timer that the form owns, directly or through other components, and the result is the
// number of rounds in which one ran.
int RunTicks(TForm& Form, int Count) {
  const auto owned = [&Form](const TTimer* timer) {
    for (const TComponent* owner = timer->Owner(); owner; owner = owner->Owner())
      if (owner == &Form) return true;
    return false;
  };
  int ran = 0;
  for (int i = 0; i < Count; ++i) {
    bool any = false;
    const std::vector<TTimer*> timers = LiveTimers();  // a tick may make or destroy timers
    for (TTimer* timer : timers) {
      const auto& live = LiveTimers();
      // The copied list may hold timers that an earlier handler destroyed, so the pointer is
      // looked up among the live ones before owned() follows it.
      if (std::find(live.begin(), live.end(), timer) == live.end() || !owned(timer)) continue;
      if (!timer->Enabled() || timer->Interval() == 0 || !timer->OnTimer()) continue;
      timer->OnTimer()(timer);
      any = true;
      Settle();
    }
    // A round without a tick ends the run early, since another round would find nothing to run
    // either.
    if (!any) break;
    ++ran;
  }
  return ran;
}

// Times count from the first event, not from the form's window, so a session whose first event is
// at 5000 starts at once. Returns how many events were delivered; those for a form that does not
// exist are left out.
int Replay(const std::string& FileName) {
  const std::vector<SessionEvent> events = ReadSession(FileName);
  const auto start = std::chrono::steady_clock::now();
  int played = 0;
  for (const SessionEvent& e : events) {
    // The program's own timers go on meanwhile, as they did while it was recorded.
    const auto due = start + std::chrono::milliseconds(e.TimeMs - events.front().TimeMs);
    while (std::chrono::steady_clock::now() < due) {
      Settle();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    played += DeliverSessionEvent(e, FileName);
    Settle();
  }
  return played;
}

Image ReadFrame(TOrvane& View) {
  char name[] = "/tmp/orvane-frame-XXXXXX.png";
  // Creates the file under a name of its own; 4 is the length of the ".png" that must stay after
  // the replaced letters. The descriptor is closed at once because SaveFrame writes by name.
  const int fd = mkstemps(name, 4);
  if (fd < 0) throw std::runtime_error("orvane::testing::ReadFrame: no temporary file");
  close(fd);
  const bool saved = View.SaveFrame(name);
  Image frame;
  try {
    if (saved) frame = ReadPng(name);
  } catch (...) {
    // The temporary file is removed here too, before the error goes on to the caller.
    unlink(name);
    throw;
  }
  unlink(name);
  if (!saved) throw std::runtime_error("orvane::testing::ReadFrame: the view has no frame (no context)");
  return frame;
}

Image ReadPng(const std::string& FileName) {
  Image image;
  std::string why;
  if (!ReadPngFile(FileName, image.Width, image.Height, image.Rgb, why))
    throw std::runtime_error("orvane::testing: " + FileName + ": " + why);
  return image;
}

Match MatchesReference(TOrvane& View, const std::string& ReferencePng, int Tolerance) {
  // Taken first, so a view without a frame throws before any picture is compared or written.
  const Image frame = ReadFrame(View);
  // "a.png" leads to "a.actual.png" and "a.diff.png"; a name without the ending is used whole.
  const std::string stem = ReferencePng.size() > 4 && ReferencePng.ends_with(".png")
                               ? ReferencePng.substr(0, ReferencePng.size() - 4)
                               : ReferencePng;
  const std::string actual = stem + ".actual.png", difference = stem + ".diff.png";
  Match m;
  Image reference;
  std::string why;
  if (!ReadPngFile(ReferencePng, reference.Width, reference.Height, reference.Rgb, why)) {
    // Without a usable reference, or with one of another size, the whole frame counts as
    // different, and no difference picture is made.
    m.DifferentPixels = frame.Width * frame.Height;
    m.Message = "no reference picture " + ReferencePng + " (" + why + ")";
  } else if (reference.Width != frame.Width || reference.Height != frame.Height) {
    m.DifferentPixels = frame.Width * frame.Height;
    m.Message = "the frame is " + std::to_string(frame.Width) + "x" + std::to_string(frame.Height) +
                ", the reference " + ReferencePng + " " + std::to_string(reference.Width) + "x" +
                std::to_string(reference.Height);
  } else {
    Image diff{frame.Width, frame.Height, std::vector<std::uint8_t>(frame.Rgb.size())};
    for (std::size_t p = 0; p < frame.Rgb.size(); p += 3) {
      int largest = 0;
      for (int c = 0; c < 3; ++c)
        largest = std::max(largest, std::abs(int(frame.Rgb[p + c]) - int(reference.Rgb[p + c])));
      m.LargestDifference = std::max(m.LargestDifference, largest);
      // The channel furthest off decides for the pixel: with a tolerance of 2, differences of 1, 0
      // and 3 make it one differing pixel. LargestDifference also takes in pixels within the
      // tolerance.
      const bool differs = largest > Tolerance;
      m.DifferentPixels += differs;
      // Differing pixels turn pure red and the rest a quarter as bright, 200 to 50, so that the
      // red stands out against a dim frame.
      for (int c = 0; c < 3; ++c) diff.Rgb[p + c] = differs ? (c == 0 ? 255 : 0) : std::uint8_t(frame.Rgb[p + c] / 4);
    }
    m.Matches = m.DifferentPixels == 0;
    if (m.Matches) {
      // A match removes the pictures that an earlier failure left, so those found beside a
      // reference do not outlive it.
      std::remove(actual.c_str());
      std::remove(difference.c_str());
      return m;
    }
    m.Message = std::to_string(m.DifferentPixels) + " pixels differ from " + ReferencePng + " by up to " +
                std::to_string(m.LargestDifference) + " (tolerance " + std::to_string(Tolerance) + ")";
    if (WritePngFile(difference, diff.Width, diff.Height, diff.Rgb)) m.Message += "; the difference: " + difference;
  }
  if (WritePngFile(actual, frame.Width, frame.Height, frame.Rgb))
    m.Message += "; the frame: " + actual;
  else
    m.Message += "; the frame could not be written to " + actual;
  return m;
}

}  // namespace orvane::testing
