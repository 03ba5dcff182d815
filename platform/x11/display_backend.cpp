#include "display_backend.h"

#include <chrono>

#include "box_font.h"
#include "clipboard.h"
#include "form_window.h"
#include "message_box.h"

namespace orvane::platform {

Backend& X11Backend() {
  static auto* backend = new x11::DisplayBackend;
  return *backend;
}

}  // namespace orvane::platform

namespace orvane::platform::x11 {

namespace {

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

DisplayBackend::DisplayBackend() = default;
DisplayBackend::~DisplayBackend() = default;

void DisplayBackend::Initialize() {
  if (X.Dpy) return;
  X.Open();
  Keys = std::make_unique<Keyboard>(X.Dpy);
  Loop.Observe = [this](XEvent& Event) { return Keys->Observe(Event); };
}

void DisplayBackend::Shutdown() {
  if (!X.Dpy) return;
  if (FCurrentContext || FCurrentWindow) MakeCurrent(nullptr, nullptr);
  if (FClipboard) FClipboard->HandOver();
  FClipboard.reset();
  FFont.reset();
  Loop.Observe = nullptr;
  Keys.reset();
  X.Close();
}

std::string DisplayBackend::ApplicationName() const { return ProgramName(); }

int DisplayBackend::ScreenWidth() const { return X.Dpy ? DisplayWidth(X.Dpy, X.Screen) : 0; }
int DisplayBackend::ScreenHeight() const { return X.Dpy ? DisplayHeight(X.Dpy, X.Screen) : 0; }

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

int DisplayBackend::MessageBox(FormWindow* Owner, const std::string& Text, const std::string& Caption, UINT Type) {
  MessageBoxWindow box(*this, static_cast<X11FormWindow*>(Owner), Text, Caption, Type);
  return box.Run();
}

}  // namespace orvane::platform::x11
