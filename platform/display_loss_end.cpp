#include "display_loss_end.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace orvane::platform {

namespace {

// Read by the handler; set before it is installed. By signal number; the
// actions stay known after the release for a handler chained to this one.
bool gCaught[NSIG];
struct sigaction gPreviousActions[NSIG];
LostDisplayCheck gCheck = nullptr;
bool gSignalsCaught = false;

void OnFatalSignal(int signal, siginfo_t* info, void*) {
  gCheck(signal);
  if (signal > 0 && signal < NSIG && gCaught[signal]) {
    // Another pipe's end: what the program had for it before (ignored, or the end).
    if (signal == SIGPIPE && gPreviousActions[signal].sa_handler == SIG_IGN) return;
    sigaction(signal, &gPreviousActions[signal], nullptr);
  }
  // A fault repeats when the handler returns; a sent signal, or a broken pipe,
  // must be raised again.
  if (info->si_code <= 0 || signal == SIGPIPE) raise(signal);
}

}  // namespace

const char* KeptLine(const char* Format, ...) {
  va_list arguments;
  va_start(arguments, Format);
  va_list again;
  va_copy(again, arguments);
  const int length = std::vsnprintf(nullptr, 0, Format, arguments);
  va_end(arguments);
  // Never freed: a handler may be writing an earlier one.
  char* line = new char[std::size_t(std::max(length, 0)) + 1];
  std::vsnprintf(line, std::size_t(std::max(length, 0)) + 1, Format, again);
  va_end(again);
  return line;
}

[[noreturn]] void EndWith(const char* Line) {
  static std::atomic_flag ending = ATOMIC_FLAG_INIT;
  if (ending.test_and_set())
    for (;;) pause();
  size_t left = std::strlen(Line);
  while (left > 0) {
    const ssize_t written = write(STDERR_FILENO, Line, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    Line += written;
    left -= size_t(written);
  }
  _exit(1);
}

bool HungUp(int Fd, int WaitMs) {
  if (Fd < 0) return false;
  pollfd hangUp{Fd, POLLRDHUP, 0};
  int ready;
  do ready = poll(&hangUp, 1, WaitMs);
  while (ready < 0 && errno == EINTR);
  return ready > 0 && (hangUp.revents & (POLLRDHUP | POLLHUP | POLLERR));
}

void CatchFatalSignals(std::span<const int> Signals, LostDisplayCheck Check) {
  if (gSignalsCaught) return;
  gCheck = Check;
  struct sigaction action {};
  action.sa_sigaction = OnFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (const int signal : Signals)
    if (signal > 0 && signal < NSIG) gCaught[signal] = sigaction(signal, &action, &gPreviousActions[signal]) == 0;
  gSignalsCaught = true;
}

void ReleaseFatalSignals() {
  if (!gSignalsCaught) return;
  gSignalsCaught = false;
  for (int signal = 1; signal < NSIG; ++signal) {
    if (!gCaught[signal]) continue;
    struct sigaction current {};
    sigaction(signal, nullptr, &current);
    if ((current.sa_flags & SA_SIGINFO) && current.sa_sigaction == OnFatalSignal)
      sigaction(signal, &gPreviousActions[signal], nullptr);
  }
}

}  // namespace orvane::platform
