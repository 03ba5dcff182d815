// A form's own handling, over its window: the handle, caption and size, the
// window procedure's system commands, the close request, and the calls that
// wait for the loop (Release, Invalidate).
#include <algorithm>
#include <cmath>

#include "form_extension.h"
#include "form_link.h"
#include "message_trace.h"

namespace orvane::platform {

namespace {

// As Windows' MulDiv: to the nearest, halves away from zero.
int MulDiv(int Value, int Numerator, int Denominator) {
  return int(std::lround(double(Value) * Numerator / Denominator));
}

// The form's bounds, at its PixelsPerInch, to its monitor's (the place from
// the monitor's corner, so that it stays on it), inside the monitor's work
// area: larger than that, the window takes the whole of it.
void ScaleToMonitor(TForm& Form) {
  const TMonitor monitor = Form.Monitor();
  const int from = Form.PixelsPerInch, to = monitor.PixelsPerInch;
  const TRect& area = monitor.BoundsRect;
  const TRect& work = monitor.WorkareaRect;
  if (from <= 0 || to <= 0 || from == to || work.Width() <= 0 || work.Height() <= 0) return;
  Form.Width = std::min(MulDiv(Form.Width, to, from), work.Width());
  Form.Height = std::min(MulDiv(Form.Height, to, from), work.Height());
  Form.Left = std::clamp(area.Left + MulDiv(Form.Left - area.Left, to, from), work.Left, work.Right - Form.Width);
  Form.Top = std::clamp(area.Top + MulDiv(Form.Top - area.Top, to, from), work.Top, work.Bottom - Form.Height);
  Form.PixelsPerInch = to;
}

}  // namespace

// A form made in code has its bounds in device pixels: at the screen's dots
// per inch, so that Scaled leaves them as they are.
TForm::TForm(TComponent* AOwner) : TComponent(AOwner), FExtension(new Extension) {
  PixelsPerInch = Screen->PixelsPerInch();
  IconOwner::Watch(FExtension->Icon, [this] {
    if (FWindow) FWindow->ShowIcon();
  });
}

TForm::~TForm() {
  if (Application) Application->RemoveForm(this);
  if (FExtension->Active) --TheApplicationFocus().ActiveForms;
  FWindow.reset();  // its last messages may still read the extension
  delete FExtension;
}

TForm::TDropFilesEvent& TForm::OnDropFiles() { return FExtension->OnDropFiles; }

bool TForm::Scaled() const { return FExtension->Scaled; }
void TForm::SetScaled(bool Value) { FExtension->Scaled = Value; }

HWND TForm::GetHandle() {
  if (!FWindow) {
    if (Scaled()) ScaleToMonitor(*this);
    FWindow = std::make_unique<FormLink>(*this);
    // Watched from its creation: destroyed by another client, even before
    // the loop runs, the main form's window ends the program.
    if (Application && Application->MainForm() == this) TheBackend().WatchMainWindow(&FWindow->Window());
    if (FExtension->BorderStyle != bsSizeable) SetBorderStyle(FExtension->BorderStyle);
    if (FExtension->Cursor != crDefault || Screen->Cursor() != crDefault) FWindow->SetFormCursor(FExtension->Cursor);
    FWindow->ShowIcon();
  }
  return &FWindow->Window();
}

void TForm::SetCaption(const String& Value) {
  FCaption = Value;
  if (FWindow) FWindow->Window().SetTitle(Value);
}

int TForm::ClientWidth() const { return FWindow ? FWindow->Window().ClientWidth() : 0; }
int TForm::ClientHeight() const { return FWindow ? FWindow->Window().ClientHeight() : 0; }
bool TForm::Visible() const { return FWindow && FWindow->Window().Visible(); }

namespace {

int ShowCommandOf(TWindowState State) {
  switch (State) {
    case wsMaximized: return SW_SHOWMAXIMIZED;
    case wsMinimized: return SW_SHOWMINIMIZED;
    case wsNormal: break;
  }
  return SW_SHOWNORMAL;
}

}  // namespace

// A hidden form is shown in the state it was given.
void TForm::Show() { ShowWindow(GetHandle(), Visible() ? SW_SHOWNORMAL : ShowCommandOf(FExtension->ShowState)); }

void TForm::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  Left = ALeft;
  Top = ATop;
  Width = AWidth;
  Height = AHeight;
  if (FWindow) FWindow->MoveTo({ALeft, ATop, AWidth, AHeight, FCaption});
}

void TForm::SetLeft(int Value) { SetBounds(Value, Top, Width, Height); }
void TForm::SetTop(int Value) { SetBounds(Left, Value, Width, Height); }
void TForm::SetWidth(int Value) { SetBounds(Left, Top, Value, Height); }
void TForm::SetHeight(int Value) { SetBounds(Left, Top, Width, Value); }

// The frame is what the outer size has beyond the client area; until the
// window is shown it is not known, and the client area takes the whole.
void TForm::SetClientWidth(int Value) { SetBounds(Left, Top, Value + (Visible() ? Width - ClientWidth() : 0), Height); }

void TForm::SetClientHeight(int Value) {
  SetBounds(Left, Top, Width, Value + (Visible() ? Height - ClientHeight() : 0));
}

TWindowState TForm::WindowState() const {
  if (!Visible()) return FExtension->ShowState;
  switch (FWindow->Window().State()) {
    case platform::WindowState::Minimized: return wsMinimized;
    case platform::WindowState::Maximized: return wsMaximized;
    case platform::WindowState::Normal: break;
  }
  return wsNormal;
}

TFormBorderStyle TForm::BorderStyle() const { return FExtension->BorderStyle; }

void TForm::SetBorderStyle(TFormBorderStyle Value) {
  FExtension->BorderStyle = Value;
  if (!FWindow) return;  // given to the window when it is made
  switch (Value) {
    case bsNone: FWindow->Window().SetBorder(Border::Borderless); break;
    case bsSingle: FWindow->Window().SetBorder(Border::Single); break;
    case bsSizeable: FWindow->Window().SetBorder(Border::Sizeable); break;
    case bsDialog: FWindow->Window().SetBorder(Border::Dialog); break;
  }
}

bool TForm::Active() const { return FExtension->Active; }
TNotifyEvent& TForm::OnActivate() { return FExtension->OnActivate; }
TNotifyEvent& TForm::OnDeactivate() { return FExtension->OnDeactivate; }

void TForm::SetFocus() {
  if (Visible()) FWindow->Window().Activate();
}

void TForm::BringToFront() {
  if (Visible()) FWindow->Window().Raise();
}

TCursor TForm::Cursor() const { return FExtension->Cursor; }

void TForm::SetCursor(TCursor Value) {
  FExtension->Cursor = Value;
  if (FWindow) FWindow->SetFormCursor(Value);
}

TNotifyEvent& TApplication::OnActivate() { return TheApplicationFocus().OnActivate; }
TNotifyEvent& TApplication::OnDeactivate() { return TheApplicationFocus().OnDeactivate; }

void TForm::SetWindowState(TWindowState Value) {
  FExtension->ShowState = Value;
  if (Visible()) ShowWindow(GetHandle(), Value == wsNormal ? SW_RESTORE : ShowCommandOf(Value));
}

LRESULT TForm::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (TracingMessages()) TraceMessage(Name.c_str(), Msg, WParam, LParam);
  TMessage message{Msg, WParam, LParam, 0};
  WndProc(message);
  return message.Result;
}

void TForm::WndProc(TMessage& Message) {
  RaiseEvents(Message);
  switch (Message.Msg) {
    case WM_SYSCOMMAND: {
      // Carry the command out unless the window is already there (the window
      // manager reports what it has done).
      const platform::WindowState state = FWindow ? FWindow->Window().State() : platform::WindowState::Normal;
      switch (Message.WParam & 0xFFF0) {
        case SC_MAXIMIZE:
          if (state != platform::WindowState::Maximized) ShowWindow(GetHandle(), SW_SHOWMAXIMIZED);
          break;
        case SC_MINIMIZE:
          if (state != platform::WindowState::Minimized) ShowWindow(GetHandle(), SW_MINIMIZE);
          break;
        case SC_RESTORE:
          if (state != platform::WindowState::Normal) ShowWindow(GetHandle(), SW_RESTORE);
          break;
        case SC_CLOSE: Close(); break;
      }
      break;
    }
    case WM_CLOSE: Close(); break;
    default: break;
  }
}

// A form other than the main one ends when it is closed, unless OnClose keeps
// it (caNone), hides it (caHide) or minimises it (caMinimize).
void TForm::Close() {
  const bool main = Application && Application->MainForm() == this;
  TCloseAction action = main ? caHide : caFree;
  if (OnClose) OnClose(this, action);
  if (action == caNone) return;
  if (main) {
    Application->Terminate();
    return;
  }
  switch (action) {
    case caHide:
      if (HandleAllocated()) ShowWindow(GetHandle(), SW_HIDE);
      break;
    case caMinimize: ShowWindow(GetHandle(), SW_MINIMIZE); break;
    case caFree: Release(); break;
    case caNone: break;
  }
}

// Posted on the form's window: a form deleted before its turn comes (or
// released twice) takes the pending deletes with its window.
void TForm::Release() {
  FormWindowOf(GetHandle())->Post([this] { delete this; });
}

void TForm::Invalidate() {
  if (HandleAllocated()) InvalidateRect(GetHandle(), nullptr, FALSE);
}

}  // namespace orvane::platform
