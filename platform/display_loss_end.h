// Ending the process with one line, from wherever a lost display is noticed:
// an error handler, the event loop, or a signal handler on a crash inside a
// library that did not check its reply. Each backend decides which line and
// when the display counts as lost; the pieces here know no toolkit.
#pragma once

#include <span>

namespace orvane::platform {

// Async-signal-safe: writes Line to standard error, then _exit(1). A second
// thread that gets here waits for the first to end the process.
[[noreturn]] void EndWith(const char* Line);

// A line for EndWith, formatted now, outside any handler, whole whatever its
// length (a DISPLAY of any size), and kept for the life of the process.
const char* KeptLine(const char* Format, ...) __attribute__((format(printf, 1, 2)));

// Async-signal-safe: whether the socket Fd has hung up, waiting up to WaitMs
// for it. A dying server closes its end of the socket: the hang-up shows at
// once, or, in a crash on a reply that never came, within moments. False for
// a negative Fd.
bool HungUp(int Fd, int WaitMs);

// Run first in the handler of a caught signal: ends the process when the
// signal means the display is lost, else returns.
using LostDisplayCheck = void (*)(int Signal);

// Catches Signals with Check, on the alternate stack where there is one. A
// signal Check returns on goes on to the action that was there before: a
// SIGPIPE that was ignored stays ignored, a fault repeats under the previous
// action, a sent signal or a broken pipe is raised again. Signals are the
// process's: one catch at a time, and a second call before ReleaseFatalSignals
// does nothing.
void CatchFatalSignals(std::span<const int> Signals, LostDisplayCheck Check);
// Gives back the previous actions, where the catch is still in place.
void ReleaseFatalSignals();

}  // namespace orvane::platform
