/*
 * Shows a modal message box on its own X window and returns the chosen button's result. Run
 * creates and maps the window, then turns a nested event loop until FAnswer holds a value; Handle
 * feeds that loop's keys, clicks, close requests and the window's own destruction into Answer. Two
 * timers cover what events alone don't settle: a map request that had no effect, and an unmap that
 * may be mere iconifying. The destructor stops both timers before it takes the window down, and
 * passes the keyboard to the owner while the box still exists.
 */
#include "message_box.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

#include "box_font.h"
#include "display_backend.h"
#include "form_window.h"

namespace orvane::platform::x11 {

namespace {

using namespace std::chrono_literals;

// An unmap is judged this long after it arrives: the window manager iconifies
// by unmapping too, and sets the iconic state a moment later.
constexpr auto kUnmapSettle = 150ms;
// How long a map request may take before it is made again, while the box is
// neither mapped nor managed.
constexpr auto kMapPatience = 500ms;

// The low four bits of the type choose the buttons, so 0x24 gives 4, MB_YESNO, whatever the higher
// bits say. Other values fall back to a single OK: the list is never empty, which front() in
// EscapeResultOf and the modulo in MoveFocus depend on.
std::vector<MessageBoxWindow::Button> ButtonsOf(UINT type) {
  switch (type & 0x0F) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_YESNOCANCEL: return {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "Yes"}, {IDNO, "No"}};
    default: return {{IDOK, "OK"}};
  }
}

// Esc: Cancel where there is one, else No, else the one button (as Qt has it).
int EscapeResultOf(const std::vector<MessageBoxWindow::Button>& buttons) {
  // The wanted results form the outer loop, so Yes/No/Cancel yields IDCANCEL although No stands
  // earlier in the list.
  for (int wanted : {IDCANCEL, IDNO})
    for (const auto& b : buttons)
      if (b.Result == wanted) return wanted;
  return buttons.front().Result;
}

// Splits at line feeds and drops one carriage return before each: "a\r\n\nb" gives "a", "" and
// "b". Empty text gives one empty line, and a trailing line feed adds an empty last line.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

}  // namespace

// FEscapeResult is computed from FButtons, so FButtons must stay declared before it in the class:
// members are initialised in declaration order. No window exists until Create.
MessageBoxWindow::MessageBoxWindow(DisplayBackend& Backend, X11FormWindow* Owner, const std::string& Text,
                                   const std::string& Caption, UINT Type)
    : FBackend(Backend),
      FOwner(Owner),
      FLines(LinesOf(Text)),
      FCaption(Caption),
      FType(Type),
      FButtons(ButtonsOf(Type)),
      FEscapeResult(EscapeResultOf(FButtons)),
      FFont(Backend.Font()) {
  // Stopping itself first makes this timer fire once for each unmap.
  FUnmapCheck.Tick = [this] {
    FBackend.Loop.Stop(FUnmapCheck);
    CheckUnmapped();
  };
  // A window manager that was still starting may have missed the map request
  // (seen under openbox started with the program): neither mapped nor
  // managed by now, the box asks again.
  FMapCheck.Tick = [this] {
    if (FMapped || FAnswer || FGone || FBackend.X.WmStateOf(FId)) {
      FBackend.Loop.Stop(FMapCheck);
      return;
    }
    // The timer keeps running after this, so the request is repeated until one of the conditions
    // above holds.
    XMapRaised(FBackend.X.Dpy, FId);
  };
}

MessageBoxWindow::~MessageBoxWindow() {
  EventLoop& loop = FBackend.Loop;
  loop.Stop(FUnmapCheck);
  loop.Stop(FMapCheck);
  // Without a window Create never ran, and there is nothing further to release.
  if (!FId) return;
  Display* dpy = FBackend.X.Dpy;
  loop.Remove(FId);
  if (FDraw) XftDrawDestroy(FDraw);
  if (FGc) XFreeGC(dpy, FGc);
  // The owner by its id: it may have been destroyed while the box was up.
  const auto* owner = dynamic_cast<const X11FormWindow*>(FOwnerId ? loop.Target(FOwnerId) : nullptr);
  // This must precede XDestroyWindow: Closing acts only if the focus is still on the box.
  if (!FGone && owner && owner->Visible()) FBackend.AfterBox.Closing(FBackend.X, FId, FOwnerId);
  if (!FGone) XDestroyWindow(dpy, FId);
  XFlush(dpy);
}

void MessageBoxWindow::Create() {
  const Connection& x = FBackend.X;
  Display* dpy = x.Dpy;
  Layout();
  // Centred on the owner's client area, or on the screen, and on it.
  int centreX = DisplayWidth(dpy, x.Screen) / 2, centreY = DisplayHeight(dpy, x.Screen) / 2;
  // A hidden or minimized owner gives no useful position, so the screen's centre stands.
  if (FOwner && FOwner->Id() && FOwner->Visible() && FOwner->State() != WindowState::Minimized) {
    Window child = 0;
    XTranslateCoordinates(dpy, FOwner->Id(), x.Root, FOwner->ClientWidth() / 2, FOwner->ClientHeight() / 2, &centreX,
                          &centreY, &child);
  }
  // On a screen 1920 wide, a box of 400 centred at 100 would start at -100 and is moved to 0;
  // centred at 1900 it is moved from 1700 to 1520. The inner max keeps the upper bound from going
  // below 0 for a box wider than the screen, which std::clamp does not allow.
  const int left = std::clamp(centreX - FWidth / 2, 0, std::max(0, DisplayWidth(dpy, x.Screen) - FWidth));
  const int top = std::clamp(centreY - FHeight / 2, 0, std::max(0, DisplayHeight(dpy, x.Screen) - FHeight));

  XSetWindowAttributes attributes{};
  attributes.background_pixel = WhitePixel(dpy, x.Screen);
  attributes.border_pixel = 0;
  attributes.event_mask = ExposureMask | StructureNotifyMask | PropertyChangeMask | FocusChangeMask | KeyPressMask |
                          KeyReleaseMask | ButtonPressMask | ButtonReleaseMask;
  FId = XCreateWindow(dpy, x.Root, left, top, unsigned(FWidth), unsigned(FHeight), 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWBackPixel | CWBorderPixel | CWEventMask, &attributes);

  XSizeHints size{};
  size.flags = USPosition | USSize | PMinSize | PMaxSize | PWinGravity;
  size.x = left;
  size.y = top;
  // Equal minimum and maximum sizes tell the window manager that the box can't be resized.
  size.width = size.min_width = size.max_width = FWidth;
  size.height = size.min_height = size.max_height = FHeight;
  size.win_gravity = StaticGravity;  // the position is the client area's: centred as computed
  XWMHints wm{};
  wm.flags = InputHint | StateHint;
  wm.input = True;
  wm.initial_state = NormalState;
  XClassHint classHint{const_cast<char*>(ProgramName()), const_cast<char*>(ProgramName())};
  XSetWMProperties(dpy, FId, nullptr, nullptr, nullptr, 0, &size, &wm, &classHint);
  const auto* caption = reinterpret_cast<const unsigned char*>(FCaption.data());
  XChangeProperty(dpy, FId, x.A.NetWmName, x.A.Utf8String, 8, PropModeReplace, caption, int(FCaption.size()));
  XChangeProperty(dpy, FId, XA_WM_NAME, x.A.Utf8String, 8, PropModeReplace, caption, int(FCaption.size()));
  // From here the owner is known by its id alone, since the pointer could dangle once the nested
  // loop runs.
  FOwnerId = FOwner ? FOwner->Id() : 0;
  FOwner = nullptr;
  if (FOwnerId) XSetTransientForHint(dpy, FId, FOwnerId);
  XChangeProperty(dpy, FId, x.A.NetWmWindowType, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&x.A.NetWmWindowTypeDialog), 1);
  // The state is written as a property because the window is not mapped yet; on a mapped window it
  // would have to be requested from the window manager.
  XChangeProperty(dpy, FId, x.A.NetWmState, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&x.A.NetWmStateModal), 1);
  Atom protocols[] = {x.A.WmDeleteWindow, x.A.NetWmPing};
  XSetWMProtocols(dpy, FId, protocols, 2);
  // Xlib reads format 32 data as an array of long, so the pid needs a long even where that is 64
  // bits wide.
  const long pid = getpid();
  XChangeProperty(dpy, FId, x.A.NetWmPid, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  if (!FBackend.ApplicationIcon.empty()) x.SetIcon(FId, FBackend.ApplicationIcon);

  FGc = XCreateGC(dpy, FId, 0, nullptr);
  FDraw = XftDrawCreate(dpy, FId, DefaultVisual(dpy, x.Screen), DefaultColormap(dpy, x.Screen));
  FBackend.Loop.Add(FId, *this);
}

int MessageBoxWindow::Run() {
  Create();
  EventLoop& loop = FBackend.Loop;
  loop.PushModal(FId);
  // Pops the modal entry on every way out of Run, an exception included.
  struct Unmodal {
    EventLoop& Loop;
    ~Unmodal() { Loop.PopModal(); }
  } unmodal{loop};
  XMapRaised(FBackend.X.Dpy, FId);
  loop.Start(FMapCheck, kMapPatience);
  loop.RunUntil([this] { return FAnswer.has_value(); });
  // Should the loop return without an answer, the box counts as dismissed with Esc.
  return FAnswer.value_or(FEscapeResult);
}

// Called on MapNotify, as XSetInputFocus fails on a window that is not viewable. With a window
// manager running, the focus is requested from it through the root window instead.
void MessageBoxWindow::Focus() {
  const Connection& x = FBackend.X;
  if (!x.RunningWindowManager()) {
    XSetInputFocus(x.Dpy, FId, RevertToPointerRoot, CurrentTime);
    return;
  }
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = FId;
  message.xclient.message_type = x.A.NetActiveWindow;
  message.xclient.format = 32;
  message.xclient.data.l[0] = 1;  // from an application
  message.xclient.data.l[1] = CurrentTime;
  message.xclient.data.l[2] = long(FOwnerId);
  XSendEvent(x.Dpy, x.Root, False, SubstructureNotifyMask | SubstructureRedirectMask, &message);
}

void MessageBoxWindow::MoveFocus(int By) {
  const int count = int(FButtons.size());
  // Adding count keeps the index in range when going back: with three buttons, from 0 by -1, -1 %
  // 3 is -1, and -1 + 3 gives 2. Clearing the pressed state below keeps a held space from
  // answering for the newly focused button.
  FFocused = ((FFocused + By) % count + count) % count;
  FSpaceDown = false;
  FPressed = -1;
  Draw();
}

int MessageBoxWindow::ButtonAt(int x, int y) const {
  for (size_t i = 0; i < FButtons.size(); ++i)
    if (FButtons[i].Contains(x, y)) return int(i);
  return -1;
}

void MessageBoxWindow::CheckUnmapped() {
  if (FAnswer || FGone) return;
  const Connection& x = FBackend.X;
  XWindowAttributes attributes{};
  const bool known = XGetWindowAttributes(x.Dpy, FId, &attributes);
  // A box that is unmapped but not iconic has been withdrawn, and one the server no longer knows
  // is lost; both count as Esc. If it was mapped again within the delay, nothing happens.
  if (!known || (attributes.map_state == IsUnmapped && !x.Iconic(FId))) Answer(FEscapeResult);
}

void MessageBoxWindow::Handle(XEvent& Event) {
  const Atoms& a = FBackend.X.A;
  switch (Event.type) {
    case Expose:
      // Expose events come in series; drawing at the last one, with count 0, paints once for all.
      if (Event.xexpose.count == 0) Draw();
      return;
    case MapNotify:
      // UnmapNotify clears FMapped, so a box restored from its icon asks for the focus again.
      if (!FMapped) Focus();
      FMapped = true;
      return;
    case UnmapNotify:
      if (Event.xunmap.window != FId) return;
      FMapped = false;
      FBackend.Loop.Start(FUnmapCheck, kUnmapSettle);
      return;
    case DestroyNotify:
      if (Event.xdestroywindow.window != FId) return;
      // Tells the destructor that the window is gone: destroying it again would be an X error.
      FGone = true;
      Answer(FEscapeResult);
      return;
    case ClientMessage:
      if (Event.xclient.message_type != a.WmProtocols || Event.xclient.format != 32) return;
      if (Atom(Event.xclient.data.l[0]) == a.WmDeleteWindow) Answer(FEscapeResult);
      if (Atom(Event.xclient.data.l[0]) == a.NetWmPing) {
        // The window manager takes the ping returned to the root window as proof that the program
        // still responds.
        XEvent reply = Event;
        reply.xclient.window = FBackend.X.Root;
        XSendEvent(FBackend.X.Dpy, FBackend.X.Root, False, SubstructureNotifyMask | SubstructureRedirectMask, &reply);
      }
      return;
    case KeyPress: {
      // Index 0 is the unshifted keysym, so Shift+Tab can arrive as XK_Tab, and its direction
      // comes from the Shift state.
      const KeySym sym = XLookupKeysym(&Event.xkey, 0);
      switch (sym) {
        case XK_Return:
        case XK_KP_Enter: Answer(FButtons[size_t(FFocused)].Result); return;
        case XK_Escape: Answer(FEscapeResult); return;
        case XK_space:
          FSpaceDown = true;
          FPressed = FFocused;
          Draw();
          return;
        case XK_Tab: MoveFocus(Event.xkey.state & ShiftMask ? -1 : 1); return;
        case XK_ISO_Left_Tab:
        case XK_Left:
        case XK_Up: MoveFocus(-1); return;
        case XK_Right:
        case XK_Down: MoveFocus(1); return;
        default: return;
      }
    }
    case KeyRelease:
      // Space presses on its release, as push buttons do.
      if (XLookupKeysym(&Event.xkey, 0) == XK_space && FSpaceDown) {
        // An auto-repeat's release comes with the next press at once.
        if (XEventsQueued(FBackend.X.Dpy, QueuedAfterReading) > 0) {
          // Peeking leaves the press in the queue. A press of the same key with the same time
          // means space is still held, so the box does not answer yet.
          XEvent next;
          XPeekEvent(FBackend.X.Dpy, &next);
          if (next.type == KeyPress && next.xkey.keycode == Event.xkey.keycode && next.xkey.time == Event.xkey.time)
            return;
        }
        Answer(FButtons[size_t(FFocused)].Result);
      }
      return;
    case ButtonPress:
      if (Event.xbutton.button != Button1) return;
      // A press outside the buttons stores -1, and the release that follows is then ignored.
      FPressed = ButtonAt(Event.xbutton.x, Event.xbutton.y);
      if (FPressed >= 0) {
        FFocused = FPressed;
        Draw();
      }
      return;
    case ButtonRelease: {
      if (Event.xbutton.button != Button1 || FPressed < 0) return;
      // The button answers only if the release is over the one that was pressed; dragging off it
      // cancels the click and redraws it unpressed.
      const int pressed = std::exchange(FPressed, -1);
      if (ButtonAt(Event.xbutton.x, Event.xbutton.y) == pressed) {
        Answer(FButtons[size_t(pressed)].Result);
      } else {
        Draw();
      }
      return;
    }
    default: return;
  }
}

}  // namespace orvane::platform::x11
