/*
 * Joins each form to its backend window. Window events enter through Input() and reach the form's
 * window procedure by Deliver, while bounds, cursor and icon go from the form to the window. A
 * table shared by the links, filled by the constructor and cleared by the destructor, turns
 * handles back into links. The form's fields hold the requested bounds until the window is shown;
 * from then on FAsked keeps the request and the fields follow the window.
 */
#include "form_link.h"

#include <unordered_map>
#include <utility>

#include "deferred_exception.h"
#include "form_extension.h"
#include "session_record.h"
#include "startup_stamps.h"

namespace orvane::platform {

namespace {

// The live forms' windows: a handle that is not here is stale or no window.
std::unordered_map<const FormWindow*, FormLink*>& Links() {
  static std::unordered_map<const FormWindow*, FormLink*> links;
  return links;
}

int gWindowsMade = 0;

}  // namespace

// FNumber is declared before FRecorder, so it is set when RecorderFor takes it; the window is made
// in the body because Input() needs the recorder.
FormLink::FormLink(TForm& Form) : FForm(Form), FNumber(++gWindowsMade), FRecorder(RecorderFor(*this, FNumber)) {
  FWindow = TheBackend().CreateWindow(Input(), Placement());
  FDeviceContext.Window = FWindow.get();
  Links()[FWindow.get()] = this;
  StampStartup(StartupPhase::Window);
  StartReplayOnce();
}

// Runs before the members go, so FWindow still gives the key, and Of answers null for the window
// while it is being destroyed.
FormLink::~FormLink() { Links().erase(FWindow.get()); }

FormLink* FormLink::Numbered(int Number) {
  for (const auto& [window, link] : Links())
    if (link->FNumber == Number) return link;
  return nullptr;
}

FormLink* FormLink::Of(HWND Window) {
  const auto found = Links().find(FormWindowOf(Window));
  return found == Links().end() ? nullptr : found->second;
}

void FormLink::PostPaint() {
  if (std::exchange(FPaintPosted, true)) return;
  // On the window: a window destroyed before its turn takes the paint with it.
  FWindow->Post([this] {
    // Cleared before the delivery, so that a request made by a paint handler posts a new paint.
    FPaintPosted = false;
    if (FWindow->Exposed()) Deliver(WM_PAINT, 0, 0);  // else the expose that shows it paints it
  });
}

void FormLink::Deliver(UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg == WM_SIZE || Msg == WM_MOVE) TakeBounds();  // the handlers read the new bounds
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
  if (FAsked) return {FAsked->Left, FAsked->Top, FAsked->Width, FAsked->Height, FForm.Caption()};
  return {FForm.Left, FForm.Top, FForm.Width, FForm.Height, FForm.Caption()};
}

void FormLink::MoveTo(const WindowPlacement& At) {
  if (FAsked) FAsked = At;
  FWindow->SetBounds(At);
}

namespace {

PointerShape ShapeOf(TCursor Cursor) {
  switch (Cursor) {
    case crNone: return PointerShape::Hidden;
    case crArrow: return PointerShape::Arrow;
    case crCross: return PointerShape::Cross;
    case crIBeam: return PointerShape::IBeam;
    case crSizeNS: return PointerShape::SizeNS;
    case crSizeWE: return PointerShape::SizeWE;
    case crHourGlass: return PointerShape::HourGlass;
    case crNo: return PointerShape::No;
    case crHandPoint: return PointerShape::HandPoint;
    case crSizeAll: return PointerShape::SizeAll;
    default: return PointerShape::Default;
  }
}

}  // namespace

void FormLink::SetFormCursor(TCursor Cursor) {
  FFormCursor = Cursor;
  ShowCursor();
}

void FormLink::ShowIcon() {
  const TIcon* icon = FForm.Icon();
  FWindow->SetIcon(PixelsOf(icon->Empty() ? TheApplicationIcon() : *icon));
}

void FormLink::ShowCursor() {
  const TCursor screen = Screen ? Screen->Cursor() : crDefault;
  FWindow->SetCursor(ShapeOf(screen != crDefault ? screen : FFormCursor));
}

void FormLink::ForEach(const std::function<void(FormLink&)>& Call) {
  // Call must not make or destroy a form: that would change the table under the loop.
  for (const auto& [window, link] : Links()) Call(*link);
}

// A minimised window keeps the bounds it had, as Windows' restored ones.
void FormLink::TakeBounds() {
  if (!FWindow->Visible() || FWindow->State() == WindowState::Minimized) return;
  // Before the fields change, since Placement() still reads the program's request from them: with
  // a width of 800 asked and 780 given, FAsked keeps 800 and Width becomes 780.
  if (!FAsked) FAsked = Placement();
  const RECT bounds = FWindow->Bounds();
  FForm.Left = bounds.left;
  FForm.Top = bounds.top;
  FForm.Width = bounds.right - bounds.left;
  FForm.Height = bounds.bottom - bounds.top;
}

}  // namespace orvane::platform
