// Input sessions: ORVANE_RECORD=FILE writes every input event the program's
// forms receive, one line each with its time; ORVANE_REPLAY=FILE (or the test
// kit's Replay) plays such a file into the same program on any backend.
//
// The file: a first line "# orvane input session 1", then lines of
//   TIME_MS FORM EVENT ARGUMENTS...
// TIME_MS counts from the first form's window, FORM is the form's number in
// the order their windows were made (1 the first), and EVENT one of
//   move X Y BUTTONS KEYS
//   press BUTTON X Y BUTTONS KEYS          BUTTON 1 left, 2 right, 4 middle, 8 back, 16 forward
//   release BUTTON X Y BUTTONS KEYS
//   wheel DX DY SCREEN_X SCREEN_Y BUTTONS KEYS
//   keydown CODE LEVEL1 LEVEL2 PRODUCED KEYPAD REPEAT KEYS   X key code, keysyms (decimal), 0/1, 0/1
//   keyup CODE LEVEL1 LEVEL2 PRODUCED KEYPAD KEYS
//   text HEX                               the UTF-8 bytes in hexadecimal
//   close
// BUTTONS is the held buttons' bits, KEYS the held modifiers: "-" for none,
// else some of S (Shift), C (Control), A (Alt), G (AltGr). Lines starting
// with # are comments. A line that is not one of these is one line on
// stderr and skipped, as is an event for a form that does not exist.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backend.h"

namespace orvane::platform {

class FormLink;

// What the form's window reports to: a recorder in front of Link when
// ORVANE_RECORD is set, else null (Link takes them itself).
std::shared_ptr<WindowEvents> RecorderFor(WindowEvents& Link, int Form);

struct SessionEvent {
  std::uint32_t TimeMs = 0;
  int Form = 0;
  std::string Line;  // as read, for the delivery
};

// The events of the file, in order; the bad lines each one line on stderr.
std::vector<SessionEvent> ReadSession(const std::string& FileName);
// Delivers one event to its form's events; false (with one line on stderr)
// when there is no such form.
bool DeliverSessionEvent(const SessionEvent& Event, const std::string& FileName);

// Called as each form's window is made: the first one starts the replay that
// ORVANE_REPLAY asks for, on the loop's timers.
void StartReplayOnce();

}  // namespace orvane::platform
