#include "form_window.h"

#include <X11/Xatom.h>
#include <X11/Xcursor/Xcursor.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <utility>
#include <vector>

#include "display_backend.h"

namespace orvane::platform::x11 {

namespace {

using namespace std::chrono_literals;

// A state asked for and not yet shown by the window manager is waited for
// this long; what it reports meanwhile is taken as on the way there.
constexpr auto kRequestPatience = 1s;

// The title as Latin-1 for WM_NAME, when every character has one.
std::optional<std::string> Latin1Of(const std::string& utf8) {
  std::string latin1;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      latin1 += char(c);
    } else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size()) {
      latin1 += char(((c & 0x03) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
    } else {
      return std::nullopt;
    }
  }
  return latin1;
}

}  // namespace

X11FormWindow::X11FormWindow(DisplayBackend& Backend, WindowEvents& Events, const WindowPlacement& At)
    : FBackend(Backend), FEvents(Events), FAt(At) {}

X11FormWindow::~X11FormWindow() {
  *FAlive = false;
  FBackend.Forget(this);
  FBackend.Loop.DropPosted(this);
  if (!FId) return;
  Display* dpy = FBackend.X.Dpy;
  FBackend.Loop.Remove(FId);
  if (!FGone) XDestroyWindow(dpy, FId);
  if (FCursor) XFreeCursor(dpy, FCursor);
  XFreeColormap(dpy, FColormap);
  XFlush(dpy);
}

bool X11FormWindow::Create(Visual* TheVisual, int Depth) {
  if (FId) return TheVisual == FVisual;
  const Connection& x = FBackend.X;
  FVisual = TheVisual;
  TakePlacement();
  FColormap = XCreateColormap(x.Dpy, x.Root, TheVisual, AllocNone);
  XSetWindowAttributes attributes{};
  attributes.colormap = FColormap;
  attributes.background_pixmap = None;  // GL paints every pixel: no clear by the server first
  attributes.border_pixel = 0;
  attributes.event_mask = ExposureMask | StructureNotifyMask | PropertyChangeMask | FocusChangeMask | KeyPressMask |
                          KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
  // Until the window manager tells its frame, the client area takes the whole
  // outer bounds.
  FWidth = std::max(FAt.Width, 1);
  FHeight = std::max(FAt.Height, 1);
  FServerWidth = FWidth;
  FServerHeight = FHeight;
  FId = XCreateWindow(x.Dpy, x.Root, FAt.Left, FAt.Top, unsigned(FWidth), unsigned(FHeight), 0, Depth, InputOutput,
                      TheVisual, CWColormap | CWBackPixmap | CWBorderPixel | CWEventMask, &attributes);

  XWMHints wmHints{};
  wmHints.flags = InputHint | StateHint;
  wmHints.input = True;
  wmHints.initial_state = NormalState;
  std::string resClass = ProgramName();
  if (!resClass.empty()) resClass[0] = char(std::toupper(static_cast<unsigned char>(resClass[0])));
  XClassHint classHint{const_cast<char*>(ProgramName()), resClass.data()};
  XSetWMProperties(x.Dpy, FId, nullptr, nullptr, nullptr, 0, nullptr, &wmHints, &classHint);
  SetBorderHints();
  if (FPointerShape != PointerShape::Default) SetCursor(FPointerShape);
  if (!FIcon.empty()) x.SetIcon(FId, FIcon);
  Atom protocols[] = {x.A.WmDeleteWindow, x.A.NetWmPing};
  XSetWMProtocols(x.Dpy, FId, protocols, 2);
  const long pid = getpid();
  XChangeProperty(x.Dpy, FId, x.A.NetWmPid, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  SetTitle(FAt.Title);
  MarkDropTarget();
  FBackend.Loop.Add(FId, *this);
  FExtents.Send(x, FId);
  return true;
}

Window X11FormWindow::StandIn() {
  if (!FStandIn && FId && !FGone) {
    // A child with the window's visual, never mapped.
    XSetWindowAttributes attributes{};
    FStandIn =
        XCreateWindow(FBackend.X.Dpy, FId, 0, 0, 1, 1, 0, CopyFromParent, InputOutput, CopyFromParent, 0, &attributes);
  }
  return FStandIn;
}

void X11FormWindow::SetTitle(const std::string& Title) {
  FAt.Title = Title;
  if (!FId) return;
  const Connection& x = FBackend.X;
  const auto* utf8 = reinterpret_cast<const unsigned char*>(Title.data());
  XChangeProperty(x.Dpy, FId, x.A.NetWmName, x.A.Utf8String, 8, PropModeReplace, utf8, int(Title.size()));
  // WM_NAME for clients that read no other: Latin-1 where it can be.
  if (const auto latin1 = Latin1Of(Title))
    XChangeProperty(x.Dpy, FId, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(latin1->data()), int(latin1->size()));
  else
    XChangeProperty(x.Dpy, FId, XA_WM_NAME, x.A.Utf8String, 8, PropModeReplace, utf8, int(Title.size()));
  XFlush(x.Dpy);
}

void X11FormWindow::SetHints(int Width, int Height) {
  XSizeHints hints{};
  hints.flags = USPosition | USSize | PWinGravity;
  hints.x = FAt.Left;
  hints.y = FAt.Top;
  hints.width = Width;
  hints.height = Height;
  hints.win_gravity = NorthWestGravity;  // the position is the frame's corner
  if (FBorder == Border::Single || FBorder == Border::Dialog) {
    hints.flags |= PMinSize | PMaxSize;
    hints.min_width = hints.max_width = Width;
    hints.min_height = hints.max_height = Height;
  }
  XSetWMNormalHints(FBackend.X.Dpy, FId, &hints);
}

// The form's bounds as they are now; the title stays the window's own.
void X11FormWindow::TakePlacement() {
  std::string title = std::move(FAt.Title);
  FAt = FEvents.Placement();
  FAt.Title = std::move(title);
}

void X11FormWindow::PlaceBeforeFirstMap() {
  const int createdLeft = FAt.Left, createdTop = FAt.Top;
  TakePlacement();
  SetHints(FWidth, FHeight);
  // Without a frame told in advance (no window manager, or one that does not
  // answer), the client area takes the bounds until the frame is known.
  const std::optional<FrameExtents> frame = FExtents.Await(FBackend.X, FBackend.Loop);
  const FrameExtents extents = frame.value_or(FrameExtents{});
  const int width = FAt.Width - extents.Left - extents.Right;
  const int height = FAt.Height - extents.Top - extents.Bottom;
  if (width < 1 || height < 1) return;
  if (frame) FPlacedFrame = frame;
  // Nothing asked when nothing changes: weston's XWayland window manager
  // answers a request on an unmapped window by moving it to (32, 32) (its
  // frame's shadow), and a map that comes after that answer is placed there.
  if (width == FWidth && height == FHeight && FAt.Left == createdLeft && FAt.Top == createdTop) return;
  MoveResize(width, height);
  Resized(width, height);  // the server reports it only after the map
}

// Once the window manager has framed the window, shrink the client area so
// that frame and client together take the stored outer size, unless it was
// sized for this frame before the map.
void X11FormWindow::FitOuterFrame() {
  if (FFrameFitted || !FShown || !FMapped) return;
  const std::optional<FrameExtents> frame = FrameExtentsOf(FBackend.X, FId);
  if (!frame || *frame == FrameExtents{}) return;
  FFrameFitted = true;
  TakePlacement();
  if (frame == FPlacedFrame || FState != WindowState::Normal) return;
  const int width = FAt.Width - frame->Left - frame->Right;
  const int height = FAt.Height - frame->Top - frame->Bottom;
  if (width < 1 || height < 1) return;
  MoveResize(width, height);
}

void X11FormWindow::MoveResize(int Width, int Height) {
  SetHints(Width, Height);
  FResizeSerial = NextRequest(FBackend.X.Dpy);
  XMoveResizeWindow(FBackend.X.Dpy, FId, FAt.Left, FAt.Top, unsigned(Width), unsigned(Height));
}

// Maximised, or full screen without a border; the restore takes both off,
// whichever the window manager holds.
void X11FormWindow::RequestMaximized(bool On) {
  const Connection& x = FBackend.X;
  if (!x.RunningWindowManager()) {
    MaximizeItself(On);
    return;
  }
  const auto send = [&](Atom first, Atom second) {
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = FId;
    message.xclient.message_type = x.A.NetWmState;
    message.xclient.format = 32;
    message.xclient.data.l[0] = On ? 1 : 0;  // _NET_WM_STATE_ADD or _REMOVE
    message.xclient.data.l[1] = long(first);
    message.xclient.data.l[2] = long(second);
    message.xclient.data.l[3] = 1;  // from an application
    XSendEvent(x.Dpy, x.Root, False, SubstructureNotifyMask | SubstructureRedirectMask, &message);
  };
  if (!On || FullScreen()) send(x.A.NetWmStateFullscreen, 0);
  if (!On || !FullScreen()) send(x.A.NetWmStateMaximizedVert, x.A.NetWmStateMaximizedHorz);
}

// As the system does on Windows, where a window is always maximised by it:
// the client area takes the whole screen (there is no frame) and gets its
// bounds back on restore. The state goes into the window's own _NET_WM_STATE,
// which ReadState reads as any window manager's, and which other clients see.
void X11FormWindow::MaximizeItself(bool On) {
  const Connection& x = FBackend.X;
  if (On) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(x.Dpy, FId, &attributes)) return;
    Window child = 0;
    int left = 0, top = 0;
    XTranslateCoordinates(x.Dpy, FId, x.Root, 0, 0, &left, &top, &child);
    FRestoreTo = {left, top, attributes.width, attributes.height, {}};
    FResizeSerial = NextRequest(x.Dpy);
    XMoveResizeWindow(x.Dpy, FId, 0, 0, unsigned(DisplayWidth(x.Dpy, x.Screen)),
                      unsigned(DisplayHeight(x.Dpy, x.Screen)));
    const Atom states[] = {x.A.NetWmStateMaximizedVert, x.A.NetWmStateMaximizedHorz};
    XChangeProperty(x.Dpy, FId, x.A.NetWmState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states), 2);
  } else {
    if (FRestoreTo.Width > 0 && FRestoreTo.Height > 0) {
      FResizeSerial = NextRequest(x.Dpy);
      XMoveResizeWindow(x.Dpy, FId, FRestoreTo.Left, FRestoreTo.Top, unsigned(FRestoreTo.Width),
                        unsigned(FRestoreTo.Height));
    }
    XDeleteProperty(x.Dpy, FId, x.A.NetWmState);
  }
}

// A window manager that unmanages a withdrawn window removes its
// _NET_WM_STATE (EWMH): mapped again before the manager has caught up, the
// window would lose the state written for the new map. ICCCM 4.1.4: wait
// until the manager removes WM_STATE or sets it withdrawn (a second at most,
// for a manager that never does).
void X11FormWindow::AwaitWithdrawal() {
  FWithdrawn = false;
  const Connection& x = FBackend.X;
  constexpr long kWithdrawnState = 0;
  for (const auto until = Clock::now() + 1s; Clock::now() < until; usleep(2000)) {
    const std::optional<long> state = x.WmStateOf(FId);
    if (!state || *state == kWithdrawnState) return;
  }
}

void X11FormWindow::Show(int Command) {
  if (FGone) return;
  const Connection& x = FBackend.X;
  if (Command == SW_HIDE) {
    if (FShown && FId) {
      XWithdrawWindow(x.Dpy, FId, x.Screen);
      FWithdrawn = x.RunningWindowManager() != 0;
    }
    FShown = false;
    XFlush(x.Dpy);
    return;
  }
  if (!FId) Create(DefaultVisual(x.Dpy, x.Screen), DefaultDepth(x.Dpy, x.Screen));
  const WindowState target = StateOfShowCommand(Command, FState);
  if (!FShown) {
    if (!FEverShown) PlaceBeforeFirstMap();
    if (FWithdrawn) AwaitWithdrawal();
    // A window that is not mapped carries its state into the map itself.
    if (target == WindowState::Maximized) {
      const Atom maximized[] = {x.A.NetWmStateMaximizedVert, x.A.NetWmStateMaximizedHorz};
      const Atom fullScreen[] = {x.A.NetWmStateFullscreen};
      XChangeProperty(x.Dpy, FId, x.A.NetWmState, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(FullScreen() ? fullScreen : maximized),
                      FullScreen() ? 1 : 2);
    } else {
      XDeleteProperty(x.Dpy, FId, x.A.NetWmState);
    }
    XWMHints wmHints{};
    wmHints.flags = InputHint | StateHint;
    wmHints.input = True;
    wmHints.initial_state = target == WindowState::Minimized ? IconicState : NormalState;
    XSetWMHints(x.Dpy, FId, &wmHints);
    FShown = FEverShown = true;
    XMapWindow(x.Dpy, FId);
    if (target == WindowState::Maximized && !x.RunningWindowManager()) MaximizeItself(true);
  } else {
    // Unmapped while shown is iconified, whatever was last heard: mapping it
    // again is the request to restore it.
    if ((FState == WindowState::Minimized || !FMapped) && target != WindowState::Minimized) XMapWindow(x.Dpy, FId);
    switch (target) {
      case WindowState::Minimized:
        if (FState != WindowState::Minimized) XIconifyWindow(x.Dpy, FId, x.Screen);
        break;
      case WindowState::Maximized:
        if (FState != WindowState::Maximized) RequestMaximized(true);
        break;
      case WindowState::Normal:
        if (FState == WindowState::Maximized) RequestMaximized(false);
        break;
    }
  }
  if (target != FState) {
    FState = target;
    FRequested = target;
    FRequestedAt = Clock::now();
    CheckStateAfterRequest();
  }
  XFlush(x.Dpy);
}

POINT X11FormWindow::ScreenToClient(POINT Screen) const {
  if (!FId || FGone) return {Screen.x - FAt.Left, Screen.y - FAt.Top};
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(FBackend.X.Dpy, FBackend.X.Root, FId, int(Screen.x), int(Screen.y), &x, &y, &child);
  return {x, y};
}

RECT X11FormWindow::Bounds() const {
  if (!FId || FGone || !FEverShown) return {FAt.Left, FAt.Top, FAt.Left + FAt.Width, FAt.Top + FAt.Height};
  const Connection& x = FBackend.X;
  int left = 0, top = 0;
  Window child = 0;
  XTranslateCoordinates(x.Dpy, FId, x.Root, 0, 0, &left, &top, &child);
  const FrameExtents frame = FrameExtentsOf(x, FId).value_or(FrameExtents{});
  return {left - frame.Left, top - frame.Top, left + FWidth + frame.Right, top + FHeight + frame.Bottom};
}

void X11FormWindow::SetBounds(const WindowPlacement& At) {
  FAt.Left = At.Left;
  FAt.Top = At.Top;
  FAt.Width = At.Width;
  FAt.Height = At.Height;
  if (!FId || FGone || !FEverShown) return;  // the first show places it
  // The frame as it is now takes its share of the outer size.
  const FrameExtents frame = FrameExtentsOf(FBackend.X, FId).value_or(FrameExtents{});
  MoveResize(std::max(At.Width - frame.Left - frame.Right, 1), std::max(At.Height - frame.Top - frame.Bottom, 1));
  XFlush(FBackend.X.Dpy);
}

void X11FormWindow::SetBorder(Border Style) {
  const bool wasFullScreen = FullScreen();
  FBorder = Style;
  if (!FId || FGone) return;
  const bool switching = FShown && FState == WindowState::Maximized && wasFullScreen != FullScreen();
  if (switching) RequestMaximized(false);  // the old border's state off, the new one's on
  SetBorderHints();
  if (switching) {
    RequestMaximized(true);
    // Maximised all along: the window manager's report between the two
    // requests is on the way.
    FRequested = WindowState::Maximized;
    FRequestedAt = Clock::now();
    CheckStateAfterRequest();
  }
  XFlush(FBackend.X.Dpy);
}

// As a pager asks (_NET_ACTIVE_WINDOW from an application); without a
// window manager, the focus set directly.
void X11FormWindow::Activate() {
  if (!FId || FGone || !FMapped) return;
  const Connection& x = FBackend.X;
  if (x.WindowManagerSupports(x.A.NetActiveWindow)) {
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = FId;
    message.xclient.message_type = x.A.NetActiveWindow;
    message.xclient.format = 32;
    message.xclient.data.l[0] = 1;  // from an application
    message.xclient.data.l[1] = CurrentTime;
    XSendEvent(x.Dpy, x.Root, False, SubstructureNotifyMask | SubstructureRedirectMask, &message);
  } else {
    XRaiseWindow(x.Dpy, FId);
    XSetInputFocus(x.Dpy, FId, RevertToParent, CurrentTime);
  }
  XFlush(x.Dpy);
}

// A window manager takes it as a request to restack its frame.
void X11FormWindow::Raise() {
  if (!FId || FGone) return;
  XRaiseWindow(FBackend.X.Dpy, FId);
  XFlush(FBackend.X.Dpy);
}

namespace {

// The theme's names (freedesktop's first, then the X core font's, which
// every theme and the server itself have).
std::vector<const char*> CursorNames(PointerShape Shape) {
  switch (Shape) {
    case PointerShape::Arrow: return {"default", "left_ptr"};
    case PointerShape::Cross: return {"crosshair", "cross"};
    case PointerShape::IBeam: return {"text", "xterm"};
    case PointerShape::SizeAll: return {"all-scroll", "fleur"};
    case PointerShape::SizeNS: return {"ns-resize", "sb_v_double_arrow"};
    case PointerShape::SizeWE: return {"ew-resize", "sb_h_double_arrow"};
    case PointerShape::HandPoint: return {"pointer", "hand2"};
    case PointerShape::HourGlass: return {"wait", "watch"};
    case PointerShape::No: return {"not-allowed", "crossed_circle", "X_cursor"};
    case PointerShape::Default:
    case PointerShape::Hidden: break;
  }
  return {};
}

}  // namespace

void X11FormWindow::SetCursor(PointerShape Shape) {
  FPointerShape = Shape;
  if (!FId || FGone) return;  // the window takes it when it is made
  Display* dpy = FBackend.X.Dpy;
  Cursor made = 0;
  if (Shape == PointerShape::Hidden) {
    // A cursor of one transparent pixel.
    const char none = 0;
    const Pixmap blank = XCreateBitmapFromData(dpy, FId, &none, 1, 1);
    XColor black{};
    made = XCreatePixmapCursor(dpy, blank, blank, &black, &black, 0, 0);
    XFreePixmap(dpy, blank);
  }
  for (const char* name : CursorNames(Shape)) {
    if ((made = XcursorLibraryLoadCursor(dpy, name))) break;
  }
  if (made)
    XDefineCursor(dpy, FId, made);
  else
    XUndefineCursor(dpy, FId);  // the parent's: the desktop's own arrow
  if (FCursor) XFreeCursor(dpy, FCursor);
  FCursor = made;
  XFlush(dpy);
}

// Motif's hints, which every window manager reads for the frame: its
// decorations and the functions it offers.
std::vector<long> IconProperty(const IconPixels& Icon) {
  if (!Icon.Argb) return {};
  std::vector<long> property{Icon.Width, Icon.Height};
  property.insert(property.end(), Icon.Argb, Icon.Argb + std::size_t(Icon.Width) * std::size_t(Icon.Height));
  return property;
}

void X11FormWindow::SetIcon(const IconPixels& Icon) {
  FIcon = IconProperty(Icon);
  if (!FId || FGone) return;  // given to the window when it is made
  FBackend.X.SetIcon(FId, FIcon);
  XFlush(FBackend.X.Dpy);
}

void X11FormWindow::SetBorderHints() {
  const Connection& x = FBackend.X;
  constexpr long kFunctions = 1, kDecorations = 2;                           // flags
  constexpr long kAll = 1;                                                   // functions and decorations
  constexpr long kMove = 4, kMinimize = 8, kClose = 32;                      // functions
  constexpr long kBorder = 2, kTitle = 8, kMenu = 16, kMinimizeButton = 32;  // decorations
  long hints[5] = {0, 0, 0, 0, 0};
  switch (FBorder) {
    case Border::Sizeable:
      // Said outright once other hints were set: fluxbox keeps the last
      // decorations it read when the property is deleted.
      if (FMotifHintsSet) hints[0] = kFunctions | kDecorations, hints[1] = kAll, hints[2] = kAll;
      break;
    case Border::Single:
      hints[0] = kFunctions | kDecorations, hints[1] = kMove | kMinimize | kClose;
      hints[2] = kBorder | kTitle | kMenu | kMinimizeButton;
      break;
    case Border::Borderless: hints[0] = kDecorations; break;
    case Border::Dialog:
      hints[0] = kFunctions | kDecorations, hints[1] = kMove | kClose;
      hints[2] = kBorder | kTitle | kMenu;
      break;
  }
  if (hints[0]) {
    XChangeProperty(x.Dpy, FId, x.A.MotifWmHints, x.A.MotifWmHints, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(hints), 5);
    FMotifHintsSet = true;
  }
  if (FBorder == Border::Dialog)
    XChangeProperty(x.Dpy, FId, x.A.NetWmWindowType, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&x.A.NetWmWindowTypeDialog), 1);
  else
    XDeleteProperty(x.Dpy, FId, x.A.NetWmWindowType);
  SetHints(FWidth, FHeight);
}

void X11FormWindow::Post(std::function<void()> Call) { FBackend.Loop.Post(this, std::move(Call)); }

void X11FormWindow::ReadState() {
  const Connection& x = FBackend.X;
  bool vert = false, horz = false, hidden = false, full = false;
  for (const long atom : x.Property32(FId, x.A.NetWmState, XA_ATOM, 64)) {
    full |= Atom(atom) == x.A.NetWmStateFullscreen;
    if (full) vert = horz = true;  // full screen is maximised without a border
    vert |= Atom(atom) == x.A.NetWmStateMaximizedVert;
    horz |= Atom(atom) == x.A.NetWmStateMaximizedHorz;
    hidden |= Atom(atom) == x.A.NetWmStateHidden;
  }
  const bool iconic = x.Iconic(FId);

  const WindowState reported = hidden || iconic ? WindowState::Minimized
                               : vert && horz   ? WindowState::Maximized
                                                : WindowState::Normal;
  if (FRequested) {
    // Maximised as the border asks: a switch between full screen and
    // maximised (SetBorder) reads the old one, maximised too, until the
    // window manager has taken the requests.
    const bool shown = reported == *FRequested &&
                       (reported != WindowState::Maximized || full == FullScreen() || !x.RunningWindowManager());
    if (shown || Clock::now() - FRequestedAt > kRequestPatience) {
      FRequested.reset();
    } else {
      return;  // on the way to what was asked
    }
  }
  if (reported == FState) return;
  FState = reported;
  FEvents.StateChanged(reported);
}

// A window manager may never show what was asked (or show it and change it
// again within the wait) and then tell nothing more: without another look
// the state would stay the one asked for.
void X11FormWindow::CheckStateAfterRequest() {
  if (!FStateCheck)
    FStateCheck = FBackend.CreateTimer([this] {
      FStateCheck->Stop();
      if (FId && !FGone) ReadState();
    });
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(FRequestedAt + kRequestPatience - Clock::now());
  FStateCheck->Start(unsigned(std::max<long long>(left.count(), 0)) + 1);
}

void X11FormWindow::Moved(std::optional<POINT> Origin) {
  if (!Origin) {
    int left = 0, top = 0;
    Window child = 0;
    XTranslateCoordinates(FBackend.X.Dpy, FId, FBackend.X.Root, 0, 0, &left, &top, &child);
    Origin = POINT{left, top};
  }
  if (Origin->x == FOrigin.x && Origin->y == FOrigin.y) return;
  FOrigin = *Origin;
  FEvents.WindowMoved(FOrigin);
}

void X11FormWindow::Resized(int Width, int Height) {
  if (Width == FWidth && Height == FHeight) return;
  FWidth = Width;
  FHeight = Height;
  FEvents.SizeChanged(Width, Height, FState);
}

}  // namespace orvane::platform::x11
