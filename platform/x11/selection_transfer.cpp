/*
 * Fetches another client's selection while leaving unrelated events in Xlib's queue. ReadSelection
 * sends the conversion request, and TakeEvent waits for the matching answer. TakeProperty then
 * reads and deletes the transfer property, which in an INCR transfer also asks the owner for the
 * next piece. Request serials tie each awaited event to the latest step, so the serial is noted
 * before the request that step sends.
 */
#include "selection_transfer.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>

namespace orvane::platform::x11 {

namespace {

using Clock = std::chrono::steady_clock;

struct Matcher {
  const std::function<bool(const XEvent&)>* Match;
};

// Xlib calls this while it searches its queue, so the function behind Match must not call Xlib
// itself.
Bool Matches(Display*, XEvent* event, XPointer arg) {
  return (*reinterpret_cast<Matcher*>(arg)->Match)(*event) ? True : False;
}

// The whole property, deleted as it is read; Failed when it is larger than
// the cap (it is deleted all the same).
SelectionValue TakeProperty(Display* dpy, Window window, Atom property, std::size_t maxBytes) {
  SelectionValue value;
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  // The length counts 32-bit units, rounded up past the cap: with 10 bytes allowed it asks for 3
  // units, 12 bytes. A value slightly over the cap can thus arrive whole, which is why the size is
  // checked again below.
  const long longs = long(std::min<std::size_t>(maxBytes / 4 + 1, 0x7FFFFFFF / 4));
  if (XGetWindowProperty(dpy, window, property, 0, longs, True, AnyPropertyType, &type, &format, &items, &after,
                         &data) != Success) {
    return value;
  }
  // The server deletes the property only when the read reaches its end, so one with bytes left
  // over needs its own delete.
  if (after > 0) {
    XDeleteProperty(dpy, window, property);
  } else if (type != None) {
    // Xlib hands out format 32 items as longs, so where a long has 8 bytes, three atoms count as
    // 24 bytes against the cap.
    const std::size_t itemSize = format == 8 ? 1 : format == 16 ? sizeof(short) : sizeof(long);
    if (items * itemSize <= maxBytes) {
      value.Outcome = ReadOutcome::Read;
      value.Type = type;
      value.Format = format;
      value.Data.assign(reinterpret_cast<const char*>(data), items * itemSize);
    }
  }
  if (data) XFree(data);
  return value;
}

}  // namespace

SelectionAtoms InternSelectionAtoms(Display* Dpy) {
  const char* names[] = {"CLIPBOARD",         "TARGETS",      "MULTIPLE",     "TIMESTAMP",         "INCR",
                         "ATOM_PAIR",         "TEXT",         "UTF8_STRING",  "CLIPBOARD_MANAGER", "SAVE_TARGETS",
                         "_ORVANE_SELECTION", "XdndAware",    "XdndEnter",    "XdndPosition",      "XdndStatus",
                         "XdndLeave",         "XdndDrop",     "XdndFinished", "XdndSelection",     "XdndTypeList",
                         "XdndActionCopy",    "text/uri-list"};
  Atom atoms[std::size(names)] = {};
  XInternAtoms(Dpy, const_cast<char**>(names), int(std::size(names)), False, atoms);
  SelectionAtoms a{};
  // Must keep the order of names: the assertion below compares only the counts, so two swapped
  // entries would still compile.
  Atom* fields[] = {&a.Clipboard,      &a.Targets,   &a.Multiple,     &a.Timestamp,        &a.Incr,
                    &a.AtomPair,       &a.Text,      &a.Utf8String,   &a.ClipboardManager, &a.SaveTargets,
                    &a.Transfer,       &a.XdndAware, &a.XdndEnter,    &a.XdndPosition,     &a.XdndStatus,
                    &a.XdndLeave,      &a.XdndDrop,  &a.XdndFinished, &a.XdndSelection,    &a.XdndTypeList,
                    &a.XdndActionCopy, &a.UriList};
  static_assert(std::size(fields) == std::size(names));
  for (std::size_t i = 0; i < std::size(names); ++i) *fields[i] = atoms[i];
  return a;
}

bool TakeEvent(Display* Dpy, int Fd, const std::function<bool(const XEvent&)>& Match, XEvent& Out,
               Clock::time_point Deadline) {
  Matcher matcher{&Match};
  for (;;) {
    // The queue is searched before poll, which sees only the socket and would miss an event Xlib
    // has already read.
    if (XCheckIfEvent(Dpy, &Out, Matches, reinterpret_cast<XPointer>(&matcher))) return true;
    XFlush(Dpy);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd readable{Fd, POLLIN, 0};
    // Waits in slices of at most a second: 2500 ms left becomes 1000, 1000 and 500, with the queue
    // searched again after each.
    const int ready = poll(&readable, 1, int(std::min<long long>(left, 1000)));
    if (ready < 0 && errno != EINTR) return false;
    // Reads what came into Xlib's queue (a lost display ends the process here).
    if (ready > 0) XEventsQueued(Dpy, QueuedAfterReading);
  }
}

SelectionValue ReadSelection(const Connection& X, const SelectionAtoms& A, Window Requestor, Atom Selection,
                             Atom Target, Time When, const SelectionLimits& Limits) {
  Display* dpy = X.Dpy;
  const auto start = Clock::now();
  // With the default limits, a wait begun 9.5 s into the transfer ends at 10 s, not 10.5 s.
  const auto next = [&] { return std::min(Clock::now() + Limits.Quiet, start + Limits.Total); };
  SelectionValue refused;
  refused.Outcome = ReadOutcome::Refused;
  if (XGetSelectionOwner(dpy, Selection) == None) return refused;

  XDeleteProperty(dpy, Requestor, A.Transfer);
  // Events from before a request (an answer to an earlier read that gave up,
  // the owner's writes before our delete) carry an older serial.
  unsigned long since = NextRequest(dpy);
  XConvertSelection(dpy, Selection, Target, A.Transfer, Requestor, When);
  XEvent event;
  const std::function<bool(const XEvent&)> answer = [&](const XEvent& e) {
    return e.type == SelectionNotify && e.xany.serial >= since && e.xselection.requestor == Requestor &&
           e.xselection.selection == Selection && e.xselection.target == Target;
  };
  if (!TakeEvent(dpy, X.Fd, answer, event, next())) return {};
  // An owner that answers with another property than the one asked for is
  // not believed.
  if (event.xselection.property == None) return refused;
  if (event.xselection.property != A.Transfer) return {};

  // Noted before the read that deletes the property, so the notice of the value being read now is
  // not mistaken for the first INCR piece.
  since = NextRequest(dpy);
  SelectionValue value = TakeProperty(dpy, Requestor, A.Transfer, Limits.MaxBytes);
  if (value.Outcome != ReadOutcome::Read || value.Type != A.Incr) return value;

  // INCR: the owner writes a piece each time the property is deleted, and
  // an empty one at the end.
  const std::function<bool(const XEvent&)> piece = [&](const XEvent& e) {
    return e.type == PropertyNotify && e.xany.serial >= since && e.xproperty.window == Requestor &&
           e.xproperty.atom == A.Transfer && e.xproperty.state == PropertyNewValue;
  };
  SelectionValue whole;
  whole.Outcome = ReadOutcome::Read;
  for (bool first = true;; first = false) {
    if (!TakeEvent(dpy, X.Fd, piece, event, next())) return {};
    since = NextRequest(dpy);
    // Each piece gets only what is left of the cap, so the subtraction cannot wrap. With nothing
    // left, the empty closing piece can still be read.
    SelectionValue part = TakeProperty(dpy, Requestor, A.Transfer, Limits.MaxBytes - whole.Data.size());
    if (part.Outcome != ReadOutcome::Read) return {};
    // Tested before the type comparison, so the closing piece may have any type. If it comes
    // first, the result is an empty value with type None.
    if (part.Data.empty()) return whole;
    if (first) {
      whole.Type = part.Type;
      whole.Format = part.Format;
    } else if (part.Type != whole.Type || part.Format != whole.Format) {
      return {};
    }
    whole.Data += part.Data;
  }
}

}  // namespace orvane::platform::x11
