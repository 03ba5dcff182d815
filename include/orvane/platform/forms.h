// Forms, the application object that creates them and runs the message loop,
// and the screen.
#pragma once

#include <memory>

#include "classes.h"
#include "export.h"
#include "graphics.h"
#include "sysutils.h"
#include "win32.h"

namespace orvane::platform {

// A window message as the form's window procedure receives it.
struct TMessage {
  UINT Msg;
  WPARAM WParam;
  LPARAM LParam;
  LRESULT Result;
};

using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
// Typed text: one UTF-16 code unit a call (a character beyond the BMP comes as
// two calls, high surrogate first), after the OnKeyDown of the key that typed
// it, from WM_CHAR. A handler that sets Key to 0 drops the character.
using WideChar = char16_t;
using TKeyPressEvent = std::function<void(TObject* Sender, WideChar& Key)>;

// Mouse events: positions in device pixels of the client area, signed (a drag
// that leaves the window goes on with positions outside it). Shift holds the
// modifier keys and the buttons down as the event happened.
enum TMouseButton { mbLeft, mbRight, mbMiddle };
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
// WheelDelta is 120 a notch, positive away from the user. A handler that sets
// Handled keeps the form's own handling (the view's zoom) from seeing the turn.
using TMouseWheelEvent =
    std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;

// What a close request does with a form: nothing, hide it, free it (on the next
// pass of the loop) or minimise it. The main form's close ends the application
// whatever the action, unless it is caNone.
enum TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

struct TFontResource {
  int Charset;
  TColor Color;
  int Height;
  const char* Name;
  unsigned Style;
};
constexpr int DEFAULT_CHARSET = 1;

// The stored properties of a form class, in the order a form resource keeps
// them. A form class publishes its resource as `static const
// TFormResource<Class> Resource`; CreateForm applies it before the form's
// construction body runs.
template <class Form>
struct TFormResource {
  const char* Name;
  int Left;
  int Top;
  int Width;  // outer size, frame included
  int Height;
  const char* Caption;
  TColor Color;
  TFontResource Font;
  bool KeyPreview;
  bool OldCreateOrder;
  void (Form::*OnKeyDown)(TObject* Sender, WORD& Key, TShiftState Shift);
  int PixelsPerInch;
  int TextHeight;
  // The bounds above are at PixelsPerInch: the window takes them scaled to its
  // monitor's dots per inch (TForm::Scaled). Last, so that the resources
  // written before it was added keep their meaning.
  bool Scaled = true;
};

class FormLink;

// A form's window state (TForm::WindowState).
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
// The pointer's shape over a form (TForm::Cursor, TScreen::Cursor), by VCL's
// numbers: crDefault is the form's own (the desktop's arrow), crNone hides it.
using TCursor = int;
constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNS = -7, crSizeWE = -9,
                  crHourGlass = -11, crNo = -18, crHandPoint = -21, crSizeAll = -22;
// A rectangle of the desktop, device pixels; Right and Bottom are past it.
struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool operator==(const TRect&) const = default;
};
// One monitor of the desktop (TScreen::Monitors): its area, the part windows
// may take (without panels), its dots per inch as the desktop sets them.
struct TMonitor {
  int MonitorNum = 0;
  TRect BoundsRect;
  TRect WorkareaRect;
  int PixelsPerInch = 96;
  bool Primary = false;
};
// A form's frame (TForm::BorderStyle): sizeable, of a fixed size, none, or a
// dialog's (fixed, no minimise or maximise).
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };

class ORVANE_API TForm : public TComponent {
public:
  explicit TForm(TComponent* AOwner);
  ~TForm() override;

  // The window's handle: the HWND is the form's window itself (a FormWindow of
  // the windowing backend). The first request creates the window, hidden.
  HWND GetHandle();
  bool HandleAllocated() const { return FWindow != nullptr; }

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  // The client area in device pixels, the unit of mouse positions.
  int ClientWidth() const;
  int ClientHeight() const;
  bool Visible() const;

  void Show();
  // The close request. OnClose may change the action: caHide by default, which
  // for the main form ends the application and hides any other form.
  void Close();
  // Frees the form on the next pass of the message loop, after the handler that
  // asks for it has returned: a form's own handlers cannot delete it.
  void Release();
  // Asks for one paint of the window on the next pass of the message loop; any
  // number of calls before it give one.
  void Invalidate();
  // Sends a message through the window procedure at once.
  LRESULT Perform(UINT Msg, WPARAM WParam, LPARAM LParam);

  // Stored properties; the bounds place the window when it is created.
  String Name;
  int Left = 0;
  int Top = 0;
  int Width = 320;
  int Height = 240;
  TColor Color = clBtnFace;
  TFontResource Font{DEFAULT_CHARSET, clWindowText, -11, "Sans Serif", 0};
  bool KeyPreview = false;
  bool OldCreateOrder = false;
  // The dots per inch Left, Top, Width and Height are at: the screen's for a
  // form made in code, the resource's (96) for one made from a resource; the
  // monitor's once the window is created scaled.
  int PixelsPerInch = 96;
  int TextHeight = 13;

  // Events, raised by the base window procedure before a derived form's own
  // handling of the message. The key events need KeyPreview.
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;  // WM_CHAR; Alt's characters (WM_SYSCHAR) raise none
  TMouseEvent OnMouseDown;    // a double click comes as a press with ssDouble
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TMouseWheelEvent OnMouseWheel;
  TNotifyEvent OnResize;
  TCloseEvent OnClose;

  // Files dropped on the form, once DragAcceptFiles(Handle, TRUE) lets them
  // in (shellapi.h): each drop comes as WM_DROPFILES, and the base window
  // procedure raises this event with it: the local paths (UTF-8) and the
  // drop's position in the client area. A function, not a member: the
  // form's size stays that of the forms built before it.
  using TDropFilesEvent = std::function<void(TObject* Sender, const std::vector<String>& Files, TPoint Pos)>;
  TDropFilesEvent& OnDropFiles();

  template <class Form>
  void ApplyResource(const TFormResource<Form>& R);

  // ---- The window at run time. Left, Top, Width and Height above are the
  // stored outer bounds until the window is shown; from then on they follow
  // the window (a user's or the window manager's move and resize too), and
  // the setters below move it at once: a resize raises OnResize and draws, as
  // a user's does. A direct write to the fields of a shown window moves
  // nothing: the next move overwrites it.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  void SetLeft(int Value);
  void SetTop(int Value);
  void SetWidth(int Value);
  void SetHeight(int Value);
  // The client area's size, the frame kept.
  void SetClientWidth(int Value);
  void SetClientHeight(int Value);
  // The window's state as the window manager shows it; before the form is
  // shown, the state it will be shown in.
  TWindowState WindowState() const;
  void SetWindowState(TWindowState Value);
  // The frame, at once for a shown window. bsNone with wsMaximized is full
  // screen on the window's monitor; either of them changed back leaves it.
  TFormBorderStyle BorderStyle() const;
  void SetBorderStyle(TFormBorderStyle Value);
  // The keyboard focus: WM_ACTIVATE (WA_ACTIVE, WA_INACTIVE) reaches WndProc
  // as the window takes or loses it, and raises OnActivate or OnDeactivate.
  // The two events are reached through a call (form->OnActivate() = ...):
  // the form's members stay those programs were built against.
  bool Active() const;
  TNotifyEvent& OnActivate();
  TNotifyEvent& OnDeactivate();
  // Asks the window manager for the focus, the window raised; it may refuse.
  void SetFocus();
  // Raises the window above the others, the focus left where it is.
  void BringToFront();
  // The pointer's shape over the window, from the user's cursor theme; while
  // Screen->Cursor is not crDefault, that one shows instead.
  TCursor Cursor() const;
  void SetCursor(TCursor Value);
  // The monitor that holds the most of the form's bounds.
  TMonitor Monitor() const;
  // The window's icon (form->Icon()->LoadFromFile("app.png")): while it is
  // empty the window shows Application's.
  TIcon* Icon() const;
  // Whether the window is created at the form's bounds scaled by its
  // monitor's PixelsPerInch / the form's PixelsPerInch, kept inside the
  // monitor's work area (the form's PixelsPerInch then becomes the
  // monitor's). True by default; false keeps the bounds as they are, device
  // pixels. Read when the window is created: a change later moves nothing.
  bool Scaled() const;
  void SetScaled(bool Value);

protected:
  // The construction body. CreateForm runs it once the object has its final
  // type, so virtual calls made from it reach the most derived form. An
  // override calls its base's Construct first.
  virtual void Construct() {}

  // Every message of the window passes through here. The base handling raises
  // the form's events, carries out system commands and closes the form on a
  // close request. A key or key-press handler that sets Key to 0 swallows the
  // key or the character (WParam becomes 0), a wheel handler that sets Handled the turn (the delta in
  // WParam's high word becomes 0).
  virtual void WndProc(TMessage& Message);

private:
  void RaiseEvents(TMessage& Message);

  friend class TApplication;

  String FCaption;
  // The window with what ties it to this form (platform/form_link.h).
  std::unique_ptr<FormLink> FWindow;
  // The state of later 1.x releases, which must not change the form's size or
  // the offsets of the members above: forms and views are built against them.
  // Null until a release gives it members.
  struct Extension;
  Extension* FExtension = nullptr;
};

class ORVANE_API TApplication : public TComponent {
public:
  TApplication();
  ~TApplication() override;

  // Brings up the windowing system. Without a display, or with toolkit
  // settings that cannot give the program its window (a windowing platform
  // other than X11 or Wayland, an unusable scale factor), it prints one line
  // naming the display or the setting and ends the process with exit code 1.
  void Initialize();

  // Constructs a form of class T owned by the application, stores it in
  // Reference, makes the first one the main form, applies T's form resource
  // and runs its construction body. A form whose construction throws is
  // destroyed and the exception passes on.
  template <class T>
  void CreateForm(T*& Reference);

  // Shows the main form and handles messages until the application terminates.
  // An exception thrown by a message handler ends the loop and leaves Run.
  void Run();
  void Terminate();
  bool Terminated() const { return FTerminated; }
  // Handles the messages that are waiting, then returns.
  void ProcessMessages();

  // A modal box with the message, also written to standard error.
  void ShowException(const Exception* E);

  TForm* MainForm() const { return FMainForm; }
  String Title() const;

  // Raised when the first of the program's forms takes the keyboard focus,
  // and when the focus has left them all (reached through a call:
  // Application->OnActivate() = ...).
  TNotifyEvent& OnActivate();
  TNotifyEvent& OnDeactivate();

  // The icon of every form whose own is empty, and of the program's other
  // windows (message boxes on Qt).
  TIcon* Icon() const;

private:
  friend class TForm;
  void AddForm(TForm* Form);
  void RemoveForm(TForm* Form);

  TForm* FMainForm = nullptr;
  bool FTerminated = false;
  bool FInitialized = false;
};

extern ORVANE_API TApplication* Application;

class ORVANE_API TScreen {
public:
  // Of the primary screen, in device pixels.
  int Width() const;
  int Height() const;

  // Over every form while it is not crDefault (an hourglass during a long
  // task, say); crDefault gives each form its own again.
  TCursor Cursor() const;
  void SetCursor(TCursor Value);

  // The desktop's monitors as they are now (XRandR on X11, Qt's screens on
  // Qt); one, the screen, before Application->Initialize().
  int MonitorCount() const;
  TMonitor Monitors(int Index) const;
  // The primary monitor's.
  int PixelsPerInch() const;
};

extern ORVANE_API TScreen* Screen;

template <class Form>
void TForm::ApplyResource(const TFormResource<Form>& R) {
  Name = R.Name;
  Left = R.Left;
  Top = R.Top;
  Width = R.Width;
  Height = R.Height;
  SetCaption(R.Caption);
  Color = R.Color;
  Font = R.Font;
  KeyPreview = R.KeyPreview;
  OldCreateOrder = R.OldCreateOrder;
  if (R.OnKeyDown)
    OnKeyDown = [this, handler = R.OnKeyDown](TObject* Sender, WORD& Key, TShiftState Shift) {
      (static_cast<Form*>(this)->*handler)(Sender, Key, Shift);
    };
  PixelsPerInch = R.PixelsPerInch;
  TextHeight = R.TextHeight;
  SetScaled(R.Scaled);
}

template <class T>
void TApplication::CreateForm(T*& Reference) {
  Initialize();
  T* form = new T(this);
  Reference = form;
  AddForm(form);
  if constexpr (requires { T::Resource; }) form->ApplyResource(T::Resource);
  try {
    static_cast<TForm*>(form)->Construct();
  } catch (...) {
    Reference = nullptr;
    delete form;
    throw;
  }
}

}  // namespace orvane::platform
