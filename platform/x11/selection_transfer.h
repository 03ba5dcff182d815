// Reading a selection (ICCCM 2.4): ask its owner to convert it, wait for the
// answer, take the property, piece by piece where the owner sends it by
// INCR. Another client answers: every wait is bounded, every size capped,
// and what is not asked for is left in the queue for the loop.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <string>

#include "connection.h"

namespace orvane::platform::x11 {

// The atoms of the clipboard and of drops, interned together.
struct SelectionAtoms {
  Atom Clipboard, Targets, Multiple, Timestamp, Incr, AtomPair, Text, Utf8String;
  Atom ClipboardManager, SaveTargets;
  Atom Transfer;  // the property answers come in, on the requestor
  Atom XdndAware, XdndEnter, XdndPosition, XdndStatus, XdndLeave, XdndDrop, XdndFinished;
  Atom XdndSelection, XdndTypeList, XdndActionCopy, UriList;
};
SelectionAtoms InternSelectionAtoms(Display* Dpy);

struct SelectionLimits {
  // The longest wait for the owner's next step (its answer, an INCR piece).
  std::chrono::milliseconds Quiet{1000};
  // The longest a whole transfer takes.
  std::chrono::milliseconds Total{10000};
  std::size_t MaxBytes = std::size_t(64) << 20;
};

enum class ReadOutcome {
  Read,     // Data holds the value
  Refused,  // the owner has no such form, or there is no owner
  Failed,   // no answer in time, too big, or a broken transfer
};

struct SelectionValue {
  ReadOutcome Outcome = ReadOutcome::Failed;
  Atom Type = None;
  int Format = 0;
  // Format 8: the bytes; 16 and 32: the items as Xlib gives them (short and
  // long).
  std::string Data;
};

// Requestor must select PropertyChangeMask (INCR comes by property changes).
SelectionValue ReadSelection(const Connection& X, const SelectionAtoms& A, Window Requestor, Atom Selection,
                             Atom Target, Time When, const SelectionLimits& Limits = {});

// Waits until an event that Match takes is in the queue and takes it, up to
// Deadline; leaves every other event where it is.
bool TakeEvent(Display* Dpy, int Fd, const std::function<bool(const XEvent&)>& Match, XEvent& Out,
               std::chrono::steady_clock::time_point Deadline);

}  // namespace orvane::platform::x11
