// A second X client for the clipboard and drop tests, for what xclip and
// xsel cannot do: an XDND source (version 5) that drags a list of URIs onto
// a window, and owners that answer badly.
//
//   selection_peer drop WINDOW X Y LIST_FILE [MODE]
//       drags onto WINDOW at its client position X,Y offering text/uri-list
//       (the file's bytes); MODE: good (default), silent (never answers the
//       request for the list), wrong-type (answers with 32-bit INTEGERs).
//       Prints "status accept=0|1" and, after a drop, "finished accept=0|1".
//   selection_peer own MODE
//       owns CLIPBOARD, prints "ready", and answers each request badly:
//       silent (never), wrong-property (names a property it did not write).
//       Ends after 60 s or when another client takes the clipboard.
//   selection_peer wait-owner SELECTION
//       waits up to 10 s for SELECTION (CLIPBOARD_MANAGER, say) to have an
//       owner; exit status 0 when it has.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

Display* gDpy;

Atom A(const char* name) { return XInternAtom(gDpy, name, False); }

// The next event, or false once Deadline passes.
bool NextEvent(XEvent& event, Clock::time_point deadline) {
  for (;;) {
    if (XPending(gDpy)) {
      XNextEvent(gDpy, &event);
      return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd readable{ConnectionNumber(gDpy), POLLIN, 0};
    poll(&readable, 1, int(left));
  }
}

void Send(Window to, Atom type, long l0, long l1, long l2, long l3, long l4) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = to;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  const long data[] = {l0, l1, l2, l3, l4};
  std::memcpy(event.xclient.data.l, data, sizeof data);
  XSendEvent(gDpy, to, False, NoEventMask, &event);
  XFlush(gDpy);
}

void Notify(const XSelectionRequestEvent& request, Atom property) {
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.property = property;
  reply.xselection.time = request.time;
  XSendEvent(gDpy, request.requestor, False, NoEventMask, &reply);
  XFlush(gDpy);
}

int Drop(Window target, int x, int y, const std::string& list, const std::string& mode) {
  const Window self = XCreateSimpleWindow(gDpy, DefaultRootWindow(gDpy), 0, 0, 1, 1, 0, 0, 0);
  const Atom selection = A("XdndSelection"), uriList = A("text/uri-list"), copy = A("XdndActionCopy");
  XSetSelectionOwner(gDpy, selection, self, CurrentTime);
  int rootX = 0, rootY = 0;
  Window child;
  XTranslateCoordinates(gDpy, target, DefaultRootWindow(gDpy), x, y, &rootX, &rootY, &child);
  Send(target, A("XdndEnter"), long(self), 5L << 24, long(uriList), 0, 0);
  Send(target, A("XdndPosition"), long(self), 0, long(rootX) << 16 | (rootY & 0xFFFF), CurrentTime, long(copy));
  XEvent event;
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  bool accepted = false, statusSeen = false;
  while (!statusSeen && NextEvent(event, deadline)) {
    if (event.type == ClientMessage && event.xclient.message_type == A("XdndStatus")) {
      statusSeen = true;
      accepted = event.xclient.data.l[1] & 1;
    }
  }
  std::printf("status accept=%d\n", accepted ? 1 : 0);
  if (!accepted) {
    Send(target, A("XdndLeave"), long(self), 0, 0, 0, 0);
    return statusSeen ? 0 : 2;
  }
  Send(target, A("XdndDrop"), long(self), 0, CurrentTime, 0, 0);
  while (NextEvent(event, deadline)) {
    if (event.type == SelectionRequest) {
      const XSelectionRequestEvent& request = event.xselectionrequest;
      if (mode == "silent") continue;
      if (mode == "wrong-type") {
        const long numbers[] = {1, 2, 3};
        XChangeProperty(gDpy, request.requestor, request.property, XA_INTEGER, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(numbers), 3);
      } else if (request.target == uriList) {
        XChangeProperty(gDpy, request.requestor, request.property, uriList, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(list.data()), int(list.size()));
      } else {
        Notify(request, None);
        continue;
      }
      Notify(request, request.property);
    } else if (event.type == ClientMessage && event.xclient.message_type == A("XdndFinished")) {
      std::printf("finished accept=%d\n", int(event.xclient.data.l[1] & 1));
      return 0;
    }
  }
  std::printf("no XdndFinished\n");
  return 2;
}

int Own(const std::string& mode) {
  const Window self = XCreateSimpleWindow(gDpy, DefaultRootWindow(gDpy), 0, 0, 1, 1, 0, 0, 0);
  const Atom clipboard = A("CLIPBOARD");
  XSetSelectionOwner(gDpy, clipboard, self, CurrentTime);
  if (XGetSelectionOwner(gDpy, clipboard) != self) return 2;
  std::printf("ready\n");
  std::fflush(stdout);
  XEvent event;
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  while (NextEvent(event, deadline)) {
    if (event.type == SelectionClear) return 0;
    if (event.type != SelectionRequest || mode == "silent") continue;
    // Writes one property and names another.
    const XSelectionRequestEvent& request = event.xselectionrequest;
    XChangeProperty(gDpy, request.requestor, A("_PEER_OTHER"), A("UTF8_STRING"), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>("other"), 5);
    Notify(request, A("_PEER_OTHER"));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  gDpy = XOpenDisplay(nullptr);
  if (!gDpy) {
    std::fprintf(stderr, "selection_peer: cannot open the display\n");
    return 2;
  }
  setvbuf(stdout, nullptr, _IONBF, 0);
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "drop" && argc >= 6) {
    std::ifstream file(argv[5], std::ios::binary);
    const std::string list((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return Drop(Window(std::strtoul(argv[2], nullptr, 0)), std::atoi(argv[3]), std::atoi(argv[4]), list,
                argc > 6 ? argv[6] : "good");
  }
  if (command == "own" && argc >= 3) return Own(argv[2]);
  if (command == "wait-owner" && argc >= 3) {
    const Atom selection = A(argv[2]);
    for (int i = 0; i < 1000; ++i) {
      if (XGetSelectionOwner(gDpy, selection) != None) return 0;
      usleep(10000);
    }
    return 1;
  }
  std::fprintf(stderr,
               "usage: selection_peer drop WINDOW X Y LIST_FILE [good|silent|wrong-type]\n"
               "       selection_peer own silent|wrong-property\n");
  return 2;
}
