/*
 * Xlib handlers for the whole process count protocol errors and turn a lost connection into an
 * exit code; one connection, opened first, provokes either.
 */
#include "program_connection.h"

#include <X11/Xlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace program_connection {

namespace {

std::atomic<int> gErrors{0};
Display* gOwn = nullptr;

int OnError(Display*, XErrorEvent*) {
  ++gErrors;
  return 0;
}

int OnIOError(Display*) {
  std::fprintf(stderr, "the program's own I/O error handler\n");
  _exit(42);
}

}  // namespace

bool SetHandlers() {
  XSetErrorHandler(OnError);
  XSetIOErrorHandler(OnIOError);
  return true;
}

int Errors() { return gErrors; }

bool Open() {
  gOwn = XOpenDisplay(nullptr);
  return gOwn != nullptr;
}

void Fail() {
  XMapWindow(gOwn, 0x1);  // no such window
  // The map request is only buffered; this round trip delivers its error to OnError before Fail
  // returns.
  XSync(gOwn, False);
}

void Lose() {
  shutdown(ConnectionNumber(gOwn), SHUT_RDWR);
  XSync(gOwn, False);
}

void Close() {
  if (gOwn) XCloseDisplay(gOwn);
  // Makes a repeated Close harmless.
  gOwn = nullptr;
}

}  // namespace program_connection
