// The CLIPBOARD selection (ICCCM 2): the program's text served to other
// clients (TARGETS, UTF8_STRING, STRING where it is Latin-1, TEXT,
// TIMESTAMP, MULTIPLE; INCR for text larger than a request), theirs read
// with bounded waits, and the text handed to a clipboard manager at exit
// (SAVE_TARGETS). Its window is also where drops' data is read into.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "event_loop.h"
#include "selection_transfer.h"

namespace orvane::platform::x11 {

class X11Clipboard final : public EventTarget {
public:
  X11Clipboard(Connection& X, EventLoop& Loop);
  ~X11Clipboard();

  bool SetText(const std::string& Utf8);
  std::optional<std::string> Text();
  bool HasText();
  void Clear();
  // Before the connection closes: the text to the clipboard manager, where
  // one runs and this program still owns the clipboard.
  void HandOver();

  void Handle(XEvent& Event) override;

  const SelectionAtoms& Atoms() const { return FA; }
  // A window of the program's own to read selections into.
  Window Requestor() const { return FWindow; }

private:
  // One INCR transfer to a requestor.
  struct Outgoing {
    Window Requestor;
    Atom Property;
    Atom Type;
    std::shared_ptr<const std::string> Data;
    std::size_t Sent = 0;
    bool Ended = false;  // the empty piece is written
    Clock::time_point Active;
  };

  Time ServerTime();
  void Answer(const XSelectionRequestEvent& Request);
  // Writes Target's value to Property; false when it cannot be given.
  bool Convert(Window Requestor, Atom Target, Atom Property);
  void ConvertMultiple(Window Requestor, Atom Property);
  void Continue(Window Requestor, Atom Property);
  void EndTransfer(std::size_t Index);
  void DropStaleTransfers();

  Connection& FX;
  EventLoop& FLoop;
  SelectionAtoms FA;
  Window FWindow = 0;
  std::shared_ptr<const std::string> FText;  // while the program owns CLIPBOARD
  Time FOwnedSince = CurrentTime;
  std::size_t FPieceBytes;
  std::vector<Outgoing> FOutgoing;
  TimerSlot FStaleCheck;
};

}  // namespace orvane::platform::x11
