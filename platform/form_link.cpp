#include "form_link.h"

#include <unordered_map>
#include <utility>

#include "deferred_exception.h"
#include "startup_stamps.h"

namespace orvane::platform {

namespace {

// The live forms' windows: a handle that is not here is stale or no window.
std::unordered_map<const FormWindow*, FormLink*>& Links() {
  static std::unordered_map<const FormWindow*, FormLink*> links;
  return links;
}

}  // namespace

FormLink::FormLink(TForm& Form) : FForm(Form) {
  FWindow = TheBackend().CreateWindow(*this, Placement());
  FDeviceContext.Window = FWindow.get();
  Links()[FWindow.get()] = this;
  StampStartup(StartupPhase::Window);
}

FormLink::~FormLink() { Links().erase(FWindow.get()); }

FormLink* FormLink::Of(HWND Window) {
  const auto found = Links().find(FormWindowOf(Window));
  return found == Links().end() ? nullptr : found->second;
}

void FormLink::PostPaint() {
  if (std::exchange(FPaintPosted, true)) return;
  // On the window: a window destroyed before its turn takes the paint with it.
  FWindow->Post([this] {
    FPaintPosted = false;
    if (FWindow->Exposed()) Deliver(WM_PAINT, 0, 0);  // else the expose that shows it paints it
  });
}

void FormLink::Deliver(UINT Msg, WPARAM WParam, LPARAM LParam) {
  try {
    FForm.Perform(Msg, WParam, LParam);
  } catch (...) {
    DeferException(std::current_exception());
  }
}

bool FormLink::InClientArea(POINT At) const {
  return At.x >= 0 && At.y >= 0 && At.x < FWindow->ClientWidth() && At.y < FWindow->ClientHeight();
}

WindowPlacement FormLink::Placement() const {
  return {FForm.Left, FForm.Top, FForm.Width, FForm.Height, FForm.Caption()};
}

}  // namespace orvane::platform
