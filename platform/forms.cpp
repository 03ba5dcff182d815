// A form's own handling, over its window: the handle, caption and size, the
// window procedure's system commands, the close request, and the calls that
// wait for the loop (Release, Invalidate).
#include "form_extension.h"
#include "form_link.h"
#include "message_trace.h"

namespace orvane::platform {

TForm::TForm(TComponent* AOwner) : TComponent(AOwner) {}

TForm::~TForm() {
  if (Application) Application->RemoveForm(this);
  delete FExtension;
}

TForm::TDropFilesEvent& TForm::OnDropFiles() {
  if (!FExtension) FExtension = new Extension;
  return FExtension->OnDropFiles;
}

HWND TForm::GetHandle() {
  if (!FWindow) {
    FWindow = std::make_unique<FormLink>(*this);
    // Watched from its creation: destroyed by another client, even before
    // the loop runs, the main form's window ends the program.
    if (Application && Application->MainForm() == this) TheBackend().WatchMainWindow(&FWindow->Window());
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

void TForm::Show() { ShowWindow(GetHandle(), SW_SHOWNORMAL); }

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
      const WindowState state = FWindow ? FWindow->Window().State() : WindowState::Normal;
      switch (Message.WParam & 0xFFF0) {
        case SC_MAXIMIZE:
          if (state != WindowState::Maximized) ShowWindow(GetHandle(), SW_SHOWMAXIMIZED);
          break;
        case SC_MINIMIZE:
          if (state != WindowState::Minimized) ShowWindow(GetHandle(), SW_MINIMIZE);
          break;
        case SC_RESTORE:
          if (state != WindowState::Normal) ShowWindow(GetHandle(), SW_RESTORE);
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
