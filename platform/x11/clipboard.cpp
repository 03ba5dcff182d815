#include "clipboard.h"

#include <X11/Xatom.h>

#include <algorithm>

#include "../text_encoding.h"

namespace orvane::platform::x11 {

namespace {

// Transfers to clients that stop taking pieces, and their memory, go after
// this long.
constexpr auto kStaleTransfer = std::chrono::seconds(5);
// At most this many INCR transfers at once; a request past it is refused.
constexpr std::size_t kMaxTransfers = 16;
// The longest the hand-over to a clipboard manager may keep the exit waiting.
constexpr auto kHandOverLimit = std::chrono::seconds(3);
constexpr auto kHandOverQuiet = std::chrono::milliseconds(500);

void Notify(Display* dpy, const XSelectionRequestEvent& request, Atom property) {
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.display = dpy;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.property = property;
  reply.xselection.time = request.time;
  XSendEvent(dpy, request.requestor, False, NoEventMask, &reply);
}

}  // namespace

X11Clipboard::X11Clipboard(Connection& X, EventLoop& Loop) : FX(X), FLoop(Loop), FA(InternSelectionAtoms(X.Dpy)) {
  XSetWindowAttributes attributes{};
  attributes.event_mask = PropertyChangeMask;
  FWindow = XCreateWindow(X.Dpy, X.Root, -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent, CWEventMask, &attributes);
  // Pieces well inside the largest request the server takes.
  const long maxRequest = std::max(XExtendedMaxRequestSize(X.Dpy), XMaxRequestSize(X.Dpy));
  FPieceBytes = std::min<std::size_t>(std::size_t(std::max(maxRequest, 4096L)) * 4 / 2, 256 * 1024);
  FStaleCheck.Tick = [this] { DropStaleTransfers(); };
  FLoop.Add(FWindow, *this);
}

X11Clipboard::~X11Clipboard() {
  FLoop.Stop(FStaleCheck);
  while (!FOutgoing.empty()) EndTransfer(FOutgoing.size() - 1);
  FLoop.Remove(FWindow);
  XDestroyWindow(FX.Dpy, FWindow);
}

// ICCCM asks for the time of the event that made the change: a zero-length
// append to the program's own property gives one.
Time X11Clipboard::ServerTime() {
  XChangeProperty(FX.Dpy, FWindow, FA.Transfer, XA_STRING, 8, PropModeAppend, nullptr, 0);
  XEvent event;
  const std::function<bool(const XEvent&)> stamp = [this](const XEvent& e) {
    return e.type == PropertyNotify && e.xproperty.window == FWindow && e.xproperty.atom == FA.Transfer;
  };
  if (!TakeEvent(FX.Dpy, FX.Fd, stamp, event, Clock::now() + std::chrono::seconds(1))) return CurrentTime;
  return event.xproperty.time;
}

bool X11Clipboard::SetText(const std::string& Utf8) {
  const Time now = ServerTime();
  XSetSelectionOwner(FX.Dpy, FA.Clipboard, FWindow, now);
  if (XGetSelectionOwner(FX.Dpy, FA.Clipboard) != FWindow) {
    FText.reset();
    return false;
  }
  FText = std::make_shared<const std::string>(Utf8);
  FOwnedSince = now;
  return true;
}

std::optional<std::string> X11Clipboard::Text() {
  if (FText && XGetSelectionOwner(FX.Dpy, FA.Clipboard) == FWindow) return *FText;
  SelectionValue value = ReadSelection(FX, FA, FWindow, FA.Clipboard, FA.Utf8String, CurrentTime);
  // An owner that has no UTF-8 may still have Latin-1; one that did not
  // answer in time is not asked again.
  if (value.Outcome == ReadOutcome::Refused)
    value = ReadSelection(FX, FA, FWindow, FA.Clipboard, XA_STRING, CurrentTime);
  if (value.Outcome != ReadOutcome::Read || value.Format != 8) return std::nullopt;
  if (value.Type == FA.Utf8String) {
    if (!IsUtf8(value.Data)) return std::nullopt;
    return std::move(value.Data);
  }
  if (value.Type == XA_STRING) return Utf8FromLatin1(value.Data);
  return std::nullopt;
}

bool X11Clipboard::HasText() {
  if (FText && XGetSelectionOwner(FX.Dpy, FA.Clipboard) == FWindow) return true;
  const SelectionValue value = ReadSelection(FX, FA, FWindow, FA.Clipboard, FA.Targets, CurrentTime);
  if (value.Outcome != ReadOutcome::Read || value.Type != XA_ATOM || value.Format != 32) return false;
  const auto* targets = reinterpret_cast<const long*>(value.Data.data());
  const std::size_t count = value.Data.size() / sizeof(long);
  return std::any_of(targets, targets + count,
                     [this](long target) { return Atom(target) == FA.Utf8String || Atom(target) == XA_STRING; });
}

void X11Clipboard::Clear() {
  if (!FText) return;
  if (XGetSelectionOwner(FX.Dpy, FA.Clipboard) == FWindow) XSetSelectionOwner(FX.Dpy, FA.Clipboard, None, FOwnedSince);
  FText.reset();
}

void X11Clipboard::HandOver() {
  if (!FText || XGetSelectionOwner(FX.Dpy, FA.Clipboard) != FWindow) return;
  if (XGetSelectionOwner(FX.Dpy, FA.ClipboardManager) == None) return;
  // The manager asks for the targets and their values, then answers.
  XConvertSelection(FX.Dpy, FA.ClipboardManager, FA.SaveTargets, None, FWindow, FOwnedSince);
  const auto deadline = Clock::now() + kHandOverLimit;
  const std::function<bool(const XEvent&)> ours = [this](const XEvent& e) {
    if (e.type == SelectionRequest) return e.xselectionrequest.owner == FWindow;
    if (e.type == SelectionNotify) return e.xselection.requestor == FWindow;
    if (e.type == PropertyNotify)
      return std::any_of(FOutgoing.begin(), FOutgoing.end(),
                         [&](const Outgoing& o) { return o.Requestor == e.xproperty.window; });
    return e.type == SelectionClear;
  };
  XEvent event;
  // Some managers (xfce4-clipman's) take the text and never answer: once
  // they have asked for something and then gone quiet, the hand-over is
  // taken as done.
  bool asked = false;
  const auto until = [&] {
    return asked && FOutgoing.empty() ? std::min(deadline, Clock::now() + kHandOverQuiet) : deadline;
  };
  while (TakeEvent(FX.Dpy, FX.Fd, ours, event, until())) {
    if (event.type == SelectionNotify && event.xselection.selection == FA.ClipboardManager) break;
    asked = asked || event.type == SelectionRequest;
    Handle(event);
    if (!FText) break;  // another client took the clipboard meanwhile
  }
  // What the manager still reads by INCR ends with the connection.
  XSync(FX.Dpy, False);
}

void X11Clipboard::Handle(XEvent& Event) {
  switch (Event.type) {
    case SelectionRequest: Answer(Event.xselectionrequest); return;
    case SelectionClear:
      // One from an earlier loss may come after the program took it again.
      if (Event.xselectionclear.selection == FA.Clipboard && XGetSelectionOwner(FX.Dpy, FA.Clipboard) != FWindow)
        FText.reset();
      return;
    case PropertyNotify:
      if (Event.xproperty.state == PropertyDelete) Continue(Event.xproperty.window, Event.xproperty.atom);
      return;
    case DestroyNotify:
      for (std::size_t i = FOutgoing.size(); i-- > 0;)
        if (FOutgoing[i].Requestor == Event.xdestroywindow.window) EndTransfer(i);
      return;
    default: return;
  }
}

void X11Clipboard::Answer(const XSelectionRequestEvent& Request) {
  // A request for a time before the program took the clipboard, or after it
  // lost it, is refused (ICCCM 2.2).
  const bool owned = FText && Request.selection == FA.Clipboard &&
                     (Request.time == CurrentTime || FOwnedSince == CurrentTime || Request.time >= FOwnedSince);
  // An obsolete client names no property: the target is the property.
  const Atom property = Request.property == None ? Request.target : Request.property;
  bool given = false;
  if (owned) {
    if (Request.target != FA.Multiple) {
      given = Convert(Request.requestor, Request.target, property);
    } else if (Request.property != None) {
      ConvertMultiple(Request.requestor, property);
      given = true;
    }
  }
  Notify(FX.Dpy, Request, given ? property : None);
  XFlush(FX.Dpy);
}

bool X11Clipboard::Convert(Window Requestor, Atom Target, Atom Property) {
  Display* dpy = FX.Dpy;
  if (Target == FA.Targets) {
    const Atom targets[] = {FA.Targets, FA.Multiple, FA.Timestamp, FA.Utf8String, FA.Text, XA_STRING};
    XChangeProperty(dpy, Requestor, Property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(targets), int(std::size(targets)));
    return true;
  }
  if (Target == FA.Timestamp) {
    const long time = long(FOwnedSince);
    XChangeProperty(dpy, Requestor, Property, XA_INTEGER, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&time), 1);
    return true;
  }
  std::shared_ptr<const std::string> data;
  Atom type;
  if (Target == FA.Utf8String || Target == FA.Text) {
    data = FText;
    type = FA.Utf8String;
  } else if (Target == XA_STRING) {
    std::optional<std::string> latin1 = Latin1FromUtf8(*FText);
    if (!latin1) return false;  // text that Latin-1 cannot hold is offered as UTF-8 alone
    data = std::make_shared<const std::string>(std::move(*latin1));
    type = XA_STRING;
  } else {
    return false;
  }
  if (data->size() <= FPieceBytes) {
    XChangeProperty(dpy, Requestor, Property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data->data()), int(data->size()));
    return true;
  }
  // INCR: the size first, then a piece each time the requestor deletes the
  // property. The requestor's own window is not one of the program's.
  const EventTarget* handler = FLoop.Target(Requestor);
  if (FOutgoing.size() >= kMaxTransfers || (handler && handler != this)) return false;
  XSelectInput(dpy, Requestor, PropertyChangeMask | StructureNotifyMask);
  const long size = long(data->size());
  XChangeProperty(dpy, Requestor, Property, FA.Incr, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&size),
                  1);
  FOutgoing.push_back({Requestor, Property, type, std::move(data), 0, false, Clock::now()});
  FLoop.Add(Requestor, *this);
  if (FOutgoing.size() == 1) FLoop.Start(FStaleCheck, std::chrono::seconds(1));
  return true;
}

// MULTIPLE: the property holds (target, property) pairs; a pair that cannot
// be given has its property replaced by None.
void X11Clipboard::ConvertMultiple(Window Requestor, Atom Property) {
  std::vector<long> pairs = FX.Property32(Requestor, Property, FA.AtomPair, 256);
  if (pairs.empty()) pairs = FX.Property32(Requestor, Property, XA_ATOM, 256);
  for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
    if (Atom(pairs[i]) == FA.Multiple || !Convert(Requestor, Atom(pairs[i]), Atom(pairs[i + 1]))) pairs[i + 1] = None;
  }
  XChangeProperty(FX.Dpy, Requestor, Property, FA.AtomPair, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(pairs.data()), int(pairs.size() & ~std::size_t(1)));
}

void X11Clipboard::Continue(Window Requestor, Atom Property) {
  const auto found = std::find_if(FOutgoing.begin(), FOutgoing.end(), [&](const Outgoing& o) {
    return o.Requestor == Requestor && o.Property == Property;
  });
  if (found == FOutgoing.end()) return;
  Outgoing& out = *found;
  if (out.Ended) {
    EndTransfer(std::size_t(found - FOutgoing.begin()));
    return;
  }
  const std::size_t length = std::min(FPieceBytes, out.Data->size() - out.Sent);
  XChangeProperty(FX.Dpy, Requestor, Property, out.Type, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(out.Data->data() + out.Sent), int(length));
  out.Sent += length;
  out.Ended = length == 0;
  out.Active = Clock::now();
  XFlush(FX.Dpy);
}

void X11Clipboard::EndTransfer(std::size_t Index) {
  const Window requestor = FOutgoing[Index].Requestor;
  FOutgoing.erase(FOutgoing.begin() + long(Index));
  const bool more =
      std::any_of(FOutgoing.begin(), FOutgoing.end(), [&](const Outgoing& o) { return o.Requestor == requestor; });
  if (!more) {
    XSelectInput(FX.Dpy, requestor, NoEventMask);
    FLoop.Remove(requestor);
  }
  if (FOutgoing.empty()) FLoop.Stop(FStaleCheck);
}

void X11Clipboard::DropStaleTransfers() {
  const auto now = Clock::now();
  for (std::size_t i = FOutgoing.size(); i-- > 0;)
    if (now - FOutgoing[i].Active > kStaleTransfer) EndTransfer(i);
}

}  // namespace orvane::platform::x11
