/*
 * Carries out the X11 backend's general calls over one shared connection, event loop and keyboard.
 * Initialize opens the connection and hooks the keyboard into the loop; windows, timers and
 * message boxes made afterwards work through that same state. The font and the clipboard are
 * created on first use, and Shutdown releases them while the connection is still open. Without a
 * connection, screen sizes are 0, the monitor list is empty and the clipboard calls do nothing or
 * report no text.
 */
#include "display_backend.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>

#include "box_font.h"
#include "clipboard.h"
#include "form_window.h"
#include "message_box.h"

namespace orvane::platform {

// Made on the first call and never deleted, so no destructor runs for it at process exit.
Backend& X11Backend() {
  static auto* backend = new x11::DisplayBackend;
  return *backend;
}

}  // namespace orvane::platform

namespace orvane::platform::x11 {

namespace {

// The loop is given the slot inside this object, so the destructor stops it before that memory
// goes. The loop is held by reference and must outlive the timer.
class X11Timer final : public LoopTimer {
public:
  X11Timer(EventLoop& Loop, std::function<void()> Tick) : FLoop(Loop) { FSlot.Tick = std::move(Tick); }
  ~X11Timer() override { FLoop.Stop(FSlot); }
  void Start(unsigned IntervalMs) override { FLoop.Start(FSlot, std::chrono::milliseconds(IntervalMs)); }
  void Stop() override { FLoop.Stop(FSlot); }

private:
  EventLoop& FLoop;
  TimerSlot FSlot;
};

}  // namespace

// Defined here, where BoxFont and X11Clipboard are complete types, because the header only
// declares them and the unique_ptr members need their destructors.
DisplayBackend::DisplayBackend() = default;
DisplayBackend::~DisplayBackend() = default;

// A second call is a no-op while connected. Open ends the process on failure, so the keyboard gets
// a live display.
void DisplayBackend::Initialize() {
  if (X.Dpy) return;
  X.Open();
  Keys = std::make_unique<Keyboard>(X.Dpy);
  Loop.Observe = [this](XEvent& Event) { return Keys->Observe(Event); };
}

void DisplayBackend::Shutdown() {
  if (!X.Dpy) return;
  if (FCurrentContext || FCurrentWindow) MakeCurrent(nullptr, nullptr);
  // The hand-over needs both the clipboard object and the connection, so it precedes the reset and
  // Close.
  if (FClipboard) FClipboard->HandOver();
  FClipboard.reset();
  FFont.reset();
  // The hook dereferences Keys, so it goes first.
  Loop.Observe = nullptr;
  Keys.reset();
  X.Close();
}

std::string DisplayBackend::ApplicationName() const { return ProgramName(); }

int DisplayBackend::ScreenWidth() const { return X.Dpy ? DisplayWidth(X.Dpy, X.Screen) : 0; }
int DisplayBackend::ScreenHeight() const { return X.Dpy ? DisplayHeight(X.Dpy, X.Screen) : 0; }

namespace {

// Xft.dpi in the resource database, as the desktop sets it; 96 without it,
// or for a figure that cannot be right. Not the monitor's size: X servers
// make it up (Xwayland's under weston comes to 100 dots per inch, which grew
// the demo to 906 x 521), and Qt and GTK do not follow it either.
int DesktopDpi(Display* Dpy) {
  const char* resources = XResourceManagerString(Dpy);
  if (!resources) return 96;
  const std::string all(resources);
  // Only a match at the start of a line counts; one inside a longer resource name is passed over.
  size_t at = all.find("Xft.dpi:");
  while (at != std::string::npos && at > 0 && all[at - 1] != '\n') at = all.find("Xft.dpi:", at + 1);
  if (at == std::string::npos) return 96;
  // Skips the 8 characters of the key: "Xft.dpi:\t144" gives 144. Text that is no number gives 0,
  // which the range check turns into 96.
  const double dpi = std::atof(all.c_str() + at + 8);
  return dpi >= 24 && dpi <= 960 ? int(std::lround(dpi)) : 96;
}

// Falls back to A when the two do not overlap, so a monitor outside the work area keeps its full
// bounds.
RECT Intersection(const RECT& A, const RECT& B) {
  RECT r{std::max(A.left, B.left), std::max(A.top, B.top), std::min(A.right, B.right), std::min(A.bottom, B.bottom)};
  return r.right > r.left && r.bottom > r.top ? r : A;
}

}  // namespace

// XRandR's monitors (xrandr --setmonitor's too); the work area is the window
// manager's _NET_WORKAREA of the first desktop within each.
std::vector<MonitorArea> DisplayBackend::Monitors() const {
  if (!X.Dpy) return {};
  const int dpi = DesktopDpi(X.Dpy);
  const std::vector<long> area = X.Property32(X.Root, XInternAtom(X.Dpy, "_NET_WORKAREA", False), XA_CARDINAL, 4);
  std::vector<MonitorArea> monitors;
  int count = 0, eventBase = 0, errorBase = 0;
  XRRMonitorInfo* info =
      XRRQueryExtension(X.Dpy, &eventBase, &errorBase) ? XRRGetMonitors(X.Dpy, X.Root, True, &count) : nullptr;
  for (int i = 0; i < count; ++i) {
    const RECT bounds{info[i].x, info[i].y, info[i].x + info[i].width, info[i].y + info[i].height};
    monitors.push_back({bounds, bounds, dpi, bool(info[i].primary)});
  }
  if (info) XRRFreeMonitors(info);
  // Without XRandR, or with no monitor reported, the whole screen stands as one; front() below
  // therefore has an element.
  if (monitors.empty()) {
    const RECT all{0, 0, ScreenWidth(), ScreenHeight()};
    monitors.push_back({all, all, dpi, true});
  }
  if (std::none_of(monitors.begin(), monitors.end(), [](const MonitorArea& m) { return m.Primary; }))
    monitors.front().Primary = true;
  // The property holds x, y, width, height: 0, 30, 1920, 1050 becomes the rectangle 0, 30, 1920,
  // 1080. With fewer values each work area stays the monitor's bounds.
  if (area.size() == 4) {
    const RECT work{LONG(area[0]), LONG(area[1]), LONG(area[0] + area[2]), LONG(area[1] + area[3])};
    for (MonitorArea& m : monitors) m.Workarea = Intersection(m.Bounds, work);
  }
  return monitors;
}

std::unique_ptr<FormWindow> DisplayBackend::CreateWindow(WindowEvents& Events, const WindowPlacement& At) {
  return std::make_unique<X11FormWindow>(*this, Events, At);
}

std::unique_ptr<LoopTimer> DisplayBackend::CreateTimer(std::function<void()> Tick) {
  return std::make_unique<X11Timer>(Loop, std::move(Tick));
}

BoxFont& DisplayBackend::Font() {
  if (!FFont) FFont = std::make_unique<BoxFont>(X);
  return *FFont;
}

// Does not check for a connection itself; the text calls below test X.Dpy first.
X11Clipboard& DisplayBackend::Clipboard() {
  if (!FClipboard) FClipboard = std::make_unique<X11Clipboard>(X, Loop);
  return *FClipboard;
}

bool DisplayBackend::SetClipboardText(const std::string& Utf8) { return X.Dpy && Clipboard().SetText(Utf8); }

std::optional<std::string> DisplayBackend::ClipboardText() {
  if (!X.Dpy) return std::nullopt;
  return Clipboard().Text();
}

bool DisplayBackend::ClipboardHasText() { return X.Dpy && Clipboard().HasText(); }

void DisplayBackend::ClearClipboard() {
  if (X.Dpy) Clipboard().Clear();
}

// Owner may be null, but otherwise must be a window of this backend, since the cast is unchecked.
int DisplayBackend::MessageBox(FormWindow* Owner, const std::string& Text, const std::string& Caption, UINT Type) {
  MessageBoxWindow box(*this, static_cast<X11FormWindow*>(Owner), Text, Caption, Type);
  return box.Run();
}

}  // namespace orvane::platform::x11
