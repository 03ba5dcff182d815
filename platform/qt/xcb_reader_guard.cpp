// The guard interposes the two libxcb calls with which Qt's reader thread takes
// events (this library is loaded before libxcb, so Qt's calls reach these).
// Everything passes unchanged, other connections included, but a
// _QT_CLOSE_CONNECTION message on Qt's connection while armed.
#include "xcb_reader_guard.h"

#include "../xlib_geometry_guard.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdlib>

namespace {

std::atomic<xcb_connection_t*> gConnection{nullptr};
std::atomic<xcb_atom_t> gCloseAtom{XCB_NONE};
std::atomic<xcb_window_t> gWatched{0};
std::atomic<void (*)()> gOnDestroyed{nullptr};

using TakeEvent = xcb_generic_event_t* (*)(xcb_connection_t*);

// libxcb's own function: the next definition after this library, or, should
// the lookup order be unusual, the one in libxcb itself.
TakeEvent Real(const char* name) {
  void* function = dlsym(RTLD_NEXT, name);
  if (!function)
    if (void* xcb = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD)) function = dlsym(xcb, name);
  if (!function) std::abort();  // no libxcb in the process: nobody could have called us
  return reinterpret_cast<TakeEvent>(function);
}

// Whether the event is to be kept from Qt.
bool Guard(xcb_connection_t* connection, const xcb_generic_event_t* event) {
  if (!event || connection != gConnection.load()) return false;
  switch (event->response_type & 0x7F) {
    case XCB_CLIENT_MESSAGE: {
      const xcb_atom_t atom = gCloseAtom.load();
      return atom != XCB_NONE && reinterpret_cast<const xcb_client_message_event_t*>(event)->type == atom;
    }
    case XCB_DESTROY_NOTIFY: {
      const xcb_window_t watched = gWatched.load();
      if (watched && reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == watched)
        if (void (*onDestroyed)() = gOnDestroyed.load()) onDestroyed();
      return false;
    }
    default: return false;
  }
}

xcb_generic_event_t* Guarded(TakeEvent take, xcb_connection_t* connection) {
  for (;;) {
    xcb_generic_event_t* event = take(connection);
    if (!Guard(connection, event)) return event;
    std::free(event);
  }
}

}  // namespace

namespace orvane::platform {

void ArmReaderGuard(xcb_connection_t* Connection, xcb_atom_t CloseAtom, void (*OnDestroyed)()) {
  gCloseAtom.store(CloseAtom);
  gOnDestroyed.store(OnDestroyed);
  gConnection.store(Connection);
}

void DisarmReaderGuard() {
  gConnection.store(nullptr);
  gWatched.store(0);
  gCloseAtom.store(XCB_NONE);
}

void WatchDestructionOf(xcb_window_t Window) { gWatched.store(Window); }

}  // namespace orvane::platform

extern "C" {

__attribute__((visibility("default"))) xcb_generic_event_t* xcb_wait_for_event(xcb_connection_t* c) {
  static const TakeEvent real = Real("xcb_wait_for_event");
  return Guarded(real, c);
}

__attribute__((visibility("default"))) xcb_generic_event_t* xcb_poll_for_queued_event(xcb_connection_t* c) {
  static const TakeEvent real = Real("xcb_poll_for_queued_event");
  return Guarded(real, c);
}

// This library's own definitions, whatever the process binds the names to.
__attribute__((visibility("hidden"), alias("xcb_wait_for_event"))) xcb_generic_event_t* OrvaneWaitGuard(
    xcb_connection_t*);
__attribute__((visibility("hidden"), alias("xcb_poll_for_queued_event"))) xcb_generic_event_t* OrvanePollGuard(
    xcb_connection_t*);

}  // extern "C"

bool orvane::platform::ReaderGuardBound() {
  return Bound("xcb_wait_for_event", reinterpret_cast<void*>(&OrvaneWaitGuard)) &&
         Bound("xcb_poll_for_queued_event", reinterpret_cast<void*>(&OrvanePollGuard));
}
