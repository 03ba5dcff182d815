#include <cmath>
#include <utility>

#include "form_window.h"

namespace orvane::platform {

FormWindow::FormWindow(TForm& Form) : FForm(Form) {
  FDeviceContext.Window = this;
  setSurfaceType(QSurface::OpenGLSurface);
  setTitle(QString::fromStdString(Form.Caption()));
  // The stored bounds are the outer frame. Until the window manager tells its
  // frame, the client area takes the whole outer size. Size first: resize()
  // places by the client area, setFramePosition() by the frame's corner.
  resize(Form.Width, Form.Height);
  setFramePosition(QPoint(Form.Left, Form.Top));
}

int FormWindow::ClientWidth() const { return int(std::lround(width() * devicePixelRatio())); }
int FormWindow::ClientHeight() const { return int(std::lround(height() * devicePixelRatio())); }

void FormWindow::Send(UINT Msg, WPARAM WParam, LPARAM LParam) { FForm.Perform(Msg, WParam, LParam); }

void FormWindow::PlaceBeforeFirstMap() {
  if (std::exchange(FPlaced, true)) return;
  create();  // asks for the frame extents, if nothing has created the window yet
  const std::optional<QMargins> extents = FFrameExtents.Await();
  if (!extents) return;
  const double ratio = devicePixelRatio();
  const QMargins frame(int(std::lround(extents->left() / ratio)), int(std::lround(extents->top() / ratio)),
                       int(std::lround(extents->right() / ratio)), int(std::lround(extents->bottom() / ratio)));
  const QSize client(FForm.Width - frame.left() - frame.right(), FForm.Height - frame.top() - frame.bottom());
  if (client.width() < 1 || client.height() < 1) return;
  FPlacedFrame = frame;
  resize(client);
  setFramePosition(QPoint(FForm.Left, FForm.Top));
}

// Once the window manager has framed the window, shrink the client area so that
// frame and client together take the stored outer size, unless it was sized
// for this frame before the map.
void FormWindow::FitOuterFrame() {
  if (FOuterFrameFitted || !isVisible()) return;
  const QMargins frame = frameMargins();
  if (frame.isNull()) return;
  FOuterFrameFitted = true;
  if (frame == FPlacedFrame || windowStates() != Qt::WindowNoState) return;
  // One request for place and size: the client area's, inside the frame.
  setGeometry(QRect(FForm.Left + frame.left(), FForm.Top + frame.top(), FForm.Width - frame.left() - frame.right(),
                    FForm.Height - frame.top() - frame.bottom()));
}

TForm::TForm(TComponent* AOwner) : TComponent(AOwner) {}

TForm::~TForm() {
  if (Application) Application->RemoveForm(this);
}

HWND TForm::GetHandle() {
  if (!FWindow) FWindow = std::make_unique<FormWindow>(*this);
  return FWindow.get();
}

void TForm::SetCaption(const String& Value) {
  FCaption = Value;
  if (FWindow) FWindow->setTitle(QString::fromStdString(Value));
}

int TForm::ClientWidth() const { return FWindow ? FWindow->ClientWidth() : 0; }
int TForm::ClientHeight() const { return FWindow ? FWindow->ClientHeight() : 0; }
bool TForm::Visible() const { return FWindow && FWindow->isVisible(); }

void TForm::Show() { ShowWindow(GetHandle(), SW_SHOWNORMAL); }

LRESULT TForm::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage message{Msg, WParam, LParam, 0};
  WndProc(message);
  return message.Result;
}

void TForm::WndProc(TMessage& Message) {
  RaiseEvents(Message);
  switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (KeyPreview && OnKeyDown) {
        TShiftState shift;
        if (GetKeyState(VK_SHIFT) < 0) shift << ssShift;
        if (GetKeyState(VK_CONTROL) < 0) shift << ssCtrl;
        if (GetKeyState(VK_MENU) < 0) shift << ssAlt;
        WORD key = WORD(Message.WParam);
        OnKeyDown(this, key, shift);
        Message.WParam = key;  // a handler may swallow the key by setting it to 0
      }
      break;
    case WM_SYSCOMMAND: {
      // Carry the command out unless the window is already there (the window
      // manager reports what it has done).
      const auto state = FWindow ? FWindow->windowStates() : Qt::WindowStates();
      switch (Message.WParam & 0xFFF0) {
        case SC_MAXIMIZE:
          if (!(state & Qt::WindowMaximized)) ShowWindow(GetHandle(), SW_SHOWMAXIMIZED);
          break;
        case SC_MINIMIZE:
          if (!(state & Qt::WindowMinimized)) ShowWindow(GetHandle(), SW_MINIMIZE);
          break;
        case SC_RESTORE:
          if (state != Qt::WindowNoState) ShowWindow(GetHandle(), SW_RESTORE);
          break;
        case SC_CLOSE:
          Close();
          break;
      }
      break;
    }
    case WM_CLOSE:
      Close();
      break;
    default:
      break;
  }
}

BOOL ShowWindow(HWND Window, int Command) {
  if (!Window) return FALSE;
  FormWindow* window = FormWindow::FromHandle(Window);
  const BOOL wasVisible = window->isVisible();
  if (Command != SW_HIDE && !wasVisible) window->PlaceBeforeFirstMap();
  switch (Command) {
    case SW_HIDE: window->hide(); break;
    case SW_SHOWMAXIMIZED: window->showMaximized(); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE: window->showMinimized(); break;
    case SW_RESTORE:
    case SW_SHOWNORMAL: window->showNormal(); break;
    default: window->show(); break;
  }
  return wasVisible;
}

}  // namespace orvane::platform
