/*
 * Writes the input events of forms to a text file and plays such a file back. When recording, a
 * Recorder in front of the form's link writes a line for an input event and then passes the event
 * on; the recorders share one SessionFile. When replaying, ReadSession keeps the lines that Split
 * and Parse accept, and DeliverSessionEvent parses a kept line again, this time into the form's
 * events. Recorded times and the replay that StartReplayOnce sets up both count from Zero, whose
 * first call fixes that moment.
 */
#include "session_record.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

#include "form_link.h"

namespace orvane::platform {

namespace {

using Clock = std::chrono::steady_clock;

// Time zero of a session: the first form's window.
Clock::time_point Zero() {
  static const Clock::time_point zero = Clock::now();
  return zero;
}

// The count is kept to 32 bits, so it starts again at 0 after about 49 days.
std::uint32_t Now() {
  return std::uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - Zero()).count());
}

std::string KeysText(const HeldModifiers& k) {
  std::string s;
  if (k.Shift) s += 'S';
  if (k.Control) s += 'C';
  if (k.Alt) s += 'A';
  if (k.AltGr) s += 'G';
  return s.empty() ? "-" : s;
}

// Only sets flags and never clears one, so k must come in with none held. "SC" sets Shift and
// Control; letters may come in any order, but an unknown letter or an empty word fails.
bool ReadKeys(const std::string& s, HeldModifiers& k) {
  if (s == "-") return true;
  for (char c : s) {
    switch (c) {
      case 'S': k.Shift = true; break;
      case 'C': k.Control = true; break;
      case 'A': k.Alt = true; break;
      case 'G': k.AltGr = true; break;
      default: return false;
    }
  }
  return !s.empty();
}

// Checked before a number from the file is cast to MouseButton: a button is exactly one bit, so 3
// (left and right together) is refused.
bool IsButton(unsigned b) { return b == 1 || b == 2 || b == 4 || b == 8 || b == 16; }

class SessionFile {
public:
  // The static keeps the outcome of the first call, null included, so a file that cannot be opened
  // is reported once and not tried again for the next form. The object is never deleted, which
  // lets recorders hold a plain reference to it.
  static SessionFile* Open() {
    static SessionFile* file = [] {
      const char* name = std::getenv("ORVANE_RECORD");
      if (!name || !*name) return static_cast<SessionFile*>(nullptr);
      FILE* f = std::fopen(name, "w");
      if (!f) {
        std::fprintf(stderr, "%s: cannot record the input to %s: %s\n", program_invocation_short_name, name,
                     std::strerror(errno));
        return static_cast<SessionFile*>(nullptr);
      }
      std::setvbuf(f, nullptr, _IOLBF, 0);  // each event whole in the file, should the program end at once
      std::fputs("# orvane input session 1\n", f);
      return new SessionFile(f);
    }();
    return file;
  }
  void Write(int Form, const std::string& Event) { std::fprintf(FFile, "%u %d %s\n", Now(), Form, Event.c_str()); }

private:
  explicit SessionFile(FILE* f) : FFile(f) {}
  FILE* FFile;
};

std::string Held(const HeldInput& h) { return std::to_string(h.Buttons) + " " + KeysText(h.Keys); }

std::string Key(const PhysicalKey& k) {
  return std::to_string(k.Code) + " " + std::to_string(k.Level1) + " " + std::to_string(k.Level2) + " " +
         std::to_string(k.Produced) + " " + (k.Keypad ? "1" : "0");
}

class Recorder final : public WindowEvents {
public:
  Recorder(WindowEvents& To, int Form, SessionFile& File) : FTo(To), FForm(Form), FFile(File) {}

  void PointerMoved(POINT At, const HeldInput& H) override {
    // Written before it is passed on, here and in the methods below: the line is in the file even
    // if handling the event ends the program, and events that the handling itself causes come
    // after it.
    Write("move " + Xy(At) + " " + Held(H));
    FTo.PointerMoved(At, H);
  }
  void ButtonPressed(MouseButton B, POINT At, std::uint32_t TimeMs, const HeldInput& H) override {
    Write("press " + std::to_string(unsigned(B)) + " " + Xy(At) + " " + Held(H));
    FTo.ButtonPressed(B, At, TimeMs, H);
  }
  void ButtonReleased(MouseButton B, POINT At, const HeldInput& H) override {
    Write("release " + std::to_string(unsigned(B)) + " " + Xy(At) + " " + Held(H));
    FTo.ButtonReleased(B, At, H);
  }
  void WheelTurned(int DX, int DY, POINT Screen, const HeldInput& H) override {
    Write("wheel " + std::to_string(DX) + " " + std::to_string(DY) + " " + Xy(Screen) + " " + Held(H));
    FTo.WheelTurned(DX, DY, Screen, H);
  }
  void KeyPressed(const PhysicalKey& K, bool Repeat, const HeldModifiers& M) override {
    Write("keydown " + Key(K) + " " + (Repeat ? "1" : "0") + " " + KeysText(M));
    FTo.KeyPressed(K, Repeat, M);
  }
  void KeyReleased(const PhysicalKey& K, const HeldModifiers& M) override {
    Write("keyup " + Key(K) + " " + KeysText(M));
    FTo.KeyReleased(K, M);
  }
  void TextTyped(const std::string& Utf8) override {
    std::string hex;
    char b[3];
    // The unsigned char keeps bytes above 7f at two digits, so that c3 is not widened to ffffffc3;
    // b holds those two digits and the terminating null.
    for (unsigned char c : Utf8) std::snprintf(b, sizeof b, "%02x", c), hex += b;
    // Empty text is passed on but not written, since Parse refuses a text line without digits.
    if (!hex.empty()) Write("text " + hex);
    FTo.TextTyped(Utf8);
  }
  void CloseRequested() override {
    Write("close");
    FTo.CloseRequested();
  }
  // From here on events are passed through unrecorded; the session format has no line for them.
  void SizeChanged(int W, int H, WindowState S) override { FTo.SizeChanged(W, H, S); }
  void StateChanged(WindowState S) override { FTo.StateChanged(S); }
  void WindowMoved(POINT At) override { FTo.WindowMoved(At); }
  void FocusChanged(bool F) override { FTo.FocusChanged(F); }
  void WindowExposed() override { FTo.WindowExposed(); }
  void FilesDropped(const std::vector<std::string>& Paths, POINT At) override { FTo.FilesDropped(Paths, At); }
  WindowPlacement Placement() const override { return FTo.Placement(); }

private:
  static std::string Xy(POINT P) { return std::to_string(P.x) + " " + std::to_string(P.y); }
  void Write(const std::string& Event) { FFile.Write(FForm, Event); }

  WindowEvents& FTo;
  int FForm;
  SessionFile& FFile;
};

// Parses an event's words after TIME and FORM; delivers it to To when set.
bool Parse(std::istringstream& in, std::uint32_t TimeMs, WindowEvents* To, std::string& Why) {
  std::string event;
  in >> event;
  // True when no word is left. Trailing blanks do not count, but an extra word makes the whole
  // line bad.
  const auto end = [&] {
    std::string rest;
    return !(in >> rest);
  };
  // Reads the last two words of a pointer event and checks that nothing follows. The five button
  // bits add up to 31 at most, hence the limit of 32.
  const auto held = [&](HeldInput& h) {
    std::string keys;
    return in >> h.Buttons >> keys && h.Buttons < 32 && ReadKeys(keys, h.Keys) && end();
  };
  POINT at{};
  HeldInput h;
  if (event == "move") {
    // The comma sets Why and then returns false; the other refusals below do the same. With To
    // null this is a pure check, and nothing is delivered before the whole line has been accepted.
    if (!(in >> at.x >> at.y) || !held(h)) return Why = "a move needs X Y BUTTONS KEYS", false;
    if (To) To->PointerMoved(at, h);
  } else if (event == "press" || event == "release") {
    unsigned b = 0;
    if (!(in >> b >> at.x >> at.y) || !IsButton(b) || !held(h))
      return Why = "a " + event + " needs BUTTON (1, 2, 4, 8 or 16) X Y BUTTONS KEYS", false;
    if (To && event == "press") To->ButtonPressed(MouseButton(b), at, TimeMs, h);
    if (To && event == "release") To->ButtonReleased(MouseButton(b), at, h);
  } else if (event == "wheel") {
    int dx = 0, dy = 0;
    if (!(in >> dx >> dy >> at.x >> at.y) || !held(h))
      return Why = "a wheel needs DX DY SCREEN_X SCREEN_Y BUTTONS KEYS", false;
    if (To) To->WheelTurned(dx, dy, at, h);
  } else if (event == "keydown" || event == "keyup") {
    PhysicalKey k;
    int keypad = 0, repeat = 0;
    std::string keys;
    HeldModifiers m;
    const bool down = event == "keydown";
    // REPEAT is read for a keydown only; for a keyup it stays 0 and passes the range test. X key
    // codes fit in one byte, hence the limit of 255.
    if (!(in >> k.Code >> k.Level1 >> k.Level2 >> k.Produced >> keypad) || (down && !(in >> repeat)) || !(in >> keys) ||
        !ReadKeys(keys, m) || !end() || keypad < 0 || keypad > 1 || repeat < 0 || repeat > 1 || k.Code > 255)
      return Why = "a " + event + " needs CODE LEVEL1 LEVEL2 PRODUCED KEYPAD" + (down ? " REPEAT" : "") + " KEYS",
             false;
    k.Keypad = keypad;
    if (To && down) To->KeyPressed(k, repeat, m);
    if (To && !down) To->KeyReleased(k, m);
  } else if (event == "text") {
    std::string hex, text;
    // Two digits make one byte, so "4869" gives "Hi" and an odd number of digits is refused.
    if (!(in >> hex) || hex.size() % 2 || !end()) return Why = "a text needs its UTF-8 bytes in hexadecimal", false;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
      char* stop = nullptr;
      const std::string pair = hex.substr(i, 2);
      const long byte = std::strtol(pair.c_str(), &stop, 16);
      // strtol stops at the first character that is not a hexadecimal digit; for "4g" stop points
      // at the g, not at the end, and the line is refused.
      if (*stop) return Why = "a text needs its UTF-8 bytes in hexadecimal", false;
      text += char(byte);
    }
    if (To) To->TextTyped(text);
  } else if (event == "close") {
    if (!end()) return Why = "a close takes nothing more", false;
    if (To) To->CloseRequested();
  } else {
    return Why = event.empty() ? "no event" : "no event \"" + event + "\"", false;
  }
  return true;
}

// Takes the two leading numbers off a line and leaves Rest at the event's name: "120 1 close"
// gives 120, form 1 and a stream that reads "close" next. TimeMs is set only when all the tests
// pass.
bool Split(const std::string& Line, std::uint32_t& TimeMs, int& Form, std::istringstream& Rest) {
  Rest.str(Line);
  // Read wider than TimeMs so that a negative or too large time can be seen and refused instead of
  // wrapping.
  long long time = -1;
  return Rest >> time >> Form && time >= 0 && time <= 0xFFFFFFFFLL && Form > 0 &&
         ((TimeMs = std::uint32_t(time)), true);
}

struct Replay {
  std::string File;
  std::vector<SessionEvent> Events;
  std::size_t Next = 0;
  Clock::time_point Start;
  std::unique_ptr<LoopTimer> Timer;

  // Delivers what is due, then sets the timer for the next event, or stops it after the last.
  // Events with equal times go out in the same tick, in file order.
  void Tick() {
    const auto now = Clock::now();
    while (Next < Events.size() && Start + std::chrono::milliseconds(Events[Next].TimeMs) <= now)
      DeliverSessionEvent(Events[Next++], File);
    if (Next >= Events.size()) {
      Timer->Stop();
      return;
    }
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
        Start + std::chrono::milliseconds(Events[Next].TimeMs) - Clock::now());
    // The wait is rounded down, 9.6 ms to 9, so the timer may fire early; the loop above then
    // finds nothing due and waits again. At least 1 ms is asked for, also when the next event fell
    // due in the meantime.
    Timer->Start(unsigned(std::max<long long>(wait.count(), 1)));
  }
};

}  // namespace

std::shared_ptr<WindowEvents> RecorderFor(WindowEvents& Link, int Form) {
  // Called even when nothing is recorded, so that time zero is set here and not at some later use.
  Zero();
  SessionFile* file = SessionFile::Open();
  if (!file) return nullptr;
  return std::make_shared<Recorder>(Link, Form, *file);
}

std::vector<SessionEvent> ReadSession(const std::string& FileName) {
  std::vector<SessionEvent> events;
  std::ifstream in(FileName);
  if (!in) {
    std::fprintf(stderr, "%s: cannot replay %s: %s\n", program_invocation_short_name, FileName.c_str(),
                 std::strerror(errno));
    return events;
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    SessionEvent e;
    std::istringstream rest;
    // Stands when Split fails; when Parse fails it puts its own reason here.
    std::string why = "a line needs TIME_MS FORM EVENT...";
    if (Split(line, e.TimeMs, e.Form, rest) && Parse(rest, e.TimeMs, nullptr, why)) {
      // A line at 500 after one at 700 is played at 700. The text in Line keeps its 500, which is
      // why the delivery takes TimeMs from the event.
      if (!events.empty() && e.TimeMs < events.back().TimeMs) e.TimeMs = events.back().TimeMs;  // never back in time
      e.Line = line;
      events.push_back(std::move(e));
    } else {
      std::fprintf(stderr, "%s: %s:%d: %s; skipped\n", program_invocation_short_name, FileName.c_str(), number,
                   why.c_str());
    }
  }
  return events;
}

bool DeliverSessionEvent(const SessionEvent& Event, const std::string& FileName) {
  FormLink* link = FormLink::Numbered(Event.Form);
  if (!link) {
    std::fprintf(stderr, "%s: %s: no form %d for \"%s\"; skipped\n", program_invocation_short_name, FileName.c_str(),
                 Event.Form, Event.Line.c_str());
    return false;
  }
  std::istringstream rest;
  std::uint32_t time = 0;
  int form = 0;
  std::string why;
  // Run only to bring rest to the event's name; ReadSession has already accepted the line, and the
  // time and form read here are not used.
  Split(Event.Line, time, form, rest);
  return Parse(rest, Event.TimeMs, &link->Input(), why);
}

void StartReplayOnce() {
  static bool started = false;
  // The flag is set on the first call whatever comes of it, so the variable is looked at once.
  if (std::exchange(started, true)) return;
  const char* name = std::getenv("ORVANE_REPLAY");
  if (!name || !*name) return;
  // Static because the timer's callback uses it long after this function has returned.
  static Replay replay;
  replay.File = name;
  replay.Events = ReadSession(name);
  // Without events there is no front() to take the first wait from, and no timer is made.
  if (replay.Events.empty()) return;
  replay.Start = Zero();
  replay.Timer = TheBackend().CreateTimer([] { replay.Tick(); });
  replay.Timer->Start(std::max(1u, replay.Events.front().TimeMs));
}

}  // namespace orvane::platform
