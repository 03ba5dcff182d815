#include "x11_watch.h"

#include <xcb/xcb.h>
#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "../display_loss_end.h"
#include "../module_bridge.h"

// From <X11/Xlib.h>, whose macros clash with the layer's names.
extern "C" {
struct _XDisplay;
using XIOErrorHandler = int (*)(_XDisplay*);
XIOErrorHandler XSetIOErrorHandler(XIOErrorHandler handler);
using XErrorHandler = int (*)(_XDisplay*, void* error);  // an XErrorEvent*, passed on untouched
XErrorHandler XSetErrorHandler(XErrorHandler handler);
}

struct orvane::platform::WindowLossWatch::Watched {
  Watched(QWindow& window, std::function<void()> onLost) : Window(&window), OnLost(std::move(onLost)) {}
  QWindow* Window;
  std::function<void()> OnLost;
  QObject Context;  // pending checks and calls go with the watch
  bool Fired = false;
};

namespace {

using orvane::platform::CatchFatalSignals;
using orvane::platform::EndWith;
using orvane::platform::HungUp;
using orvane::platform::ReleaseFatalSignals;
using Watched = orvane::platform::WindowLossWatch::Watched;

// Read by the signal handlers: lock-free values and lines formatted in advance.
std::atomic<xcb_connection_t*> gConnection{nullptr};  // Qt's
std::atomic<int> gSentinelFd{-1};
const char* gLostLine = "";
const char* gDestroyedLine = "";

// A connection of our own, opened before Qt's and never used: the server's
// end of it hangs up when the server goes, while Qt is still setting up its
// own and nothing of Qt's can be asked yet. Closed once Qt's is known.
xcb_connection_t* gSentinel = nullptr;

xcb_atom_t gWmState = XCB_NONE;
// The ClientMessage types Qt acts on (format 32); it writes a warning line,
// after a round trip for the type's name, for each message of any other.
std::vector<xcb_atom_t> gQtMessageTypes;
xcb_atom_t gWmProtocols = XCB_NONE;
std::vector<xcb_atom_t> gQtProtocols;
// The main form's window (WatchMainWindow).
QPointer<QWindow> gMainWindow;
QtMessageHandler gWrappedHandler = nullptr;

// SIGPIPE: a write to the server's socket after the server has gone, before
// Xlib or xcb see the error themselves.
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGABRT, SIGPIPE};

// An unmap is judged this long after it arrives: the window manager iconifies
// by unmapping too, and re-parenting a mapped window unmaps it for a moment.
constexpr int kUnmapSettleMs = 150;

// A dying server closes its clients' sockets one after the other, so Qt's may
// break a moment before ours hangs up.
constexpr int kHangUpLagMs = 200;

// A write to the server's socket that fails (SIGPIPE, a crash on a missing
// reply) may come before xcb marks its connection broken; the socket's hang-up
// tells at once. Async-signal-safe. Once Qt's connection is known, its state
// answers at once; before, a crash waits up to kHangUpLagMs for our own
// connection to hang up.
bool DisplayLost(bool crashed) {
  if (xcb_connection_t* connection = gConnection.load())
    return xcb_connection_has_error(connection) || HungUp(xcb_get_file_descriptor(connection), 0);
  return HungUp(gSentinelFd.load(), crashed ? kHangUpLagMs : 0);
}

// Qt's own messages on a broken connection ("The X11 connection broke", from
// its I/O error handler and from its event loop) and whatever fails after it
// come here before Qt ends the process its own way, with more lines. During
// start-up the messages are held back until the application exists, and
// WatchX11 looks at the connection before they are shown.
void MessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (DisplayLost(false)) EndWith(gLostLine);
  gWrappedHandler(type, context, text);
}

// Xlib's handlers are the process's. The program's own, set before Qt
// started, stay in charge of its other connections; Qt's display (known once
// Qt is up; until then any) is the backend's.
std::atomic<_XDisplay*> gQtDisplay{nullptr};
bool IsQtDisplay(_XDisplay* display) {
  _XDisplay* qt = gQtDisplay.load();
  return !qt || display == qt;
}

// Xlib's own fatal I/O error: until Qt installs its handler (which reports
// through a message, above) Xlib's default one would print its lines and exit.
XIOErrorHandler gPreviousXlibHandler = nullptr;  // the program's
XIOErrorHandler gQtIOHandler = nullptr;
int OnXlibIOError(_XDisplay* display) {
  if (!IsQtDisplay(display) && gPreviousXlibHandler) return gPreviousXlibHandler(display);
  if (gQtIOHandler) return gQtIOHandler(display);
  EndWith(gLostLine);
}
bool gXlibHandlerSet = false;

// Qt sets an error handler of its own as it opens its display, over the
// program's: its own display's errors go to Qt's, the rest to the program's.
XErrorHandler gProgramErrorHandler = nullptr;
XErrorHandler gQtErrorHandler = nullptr;
int OnXlibError(_XDisplay* display, void* error) {
  const XErrorHandler handler = IsQtDisplay(display) ? gQtErrorHandler : gProgramErrorHandler;
  return handler ? handler(display, error) : 0;
}

void WrapMessageHandler() {
  const QtMessageHandler current = qInstallMessageHandler(MessageHandler);
  if (current != MessageHandler) gWrappedHandler = current;
}

// Neither Qt's set-up of its connection nor Mesa checks every reply, and a
// reply that never comes is a null pointer: crashes in QXcbBasicConnection,
// in QXcbScreen and, under window creation, in glXQueryExtensionsString (a
// QueryExtension). A crash once the display is lost is the lost display.
void EndOnLostDisplay(int) {
  if (DisplayLost(true)) EndWith(gLostLine);
}

xcb_window_t WindowId(QWindow* window) { return window && window->handle() ? xcb_window_t(window->winId()) : 0; }

xcb_atom_t ExistingAtom(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 1, uint16_t(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
  std::free(reply);
  return atom;
}

// Whether the window is still unmapped (or gone) and not iconified. Iconic
// counts only while a window manager runs (some client redirects the root's
// children): without one any client may write WM_STATE, and nobody would map
// the window again.
bool StillUnmapped(xcb_window_t window) {
  xcb_connection_t* connection = gConnection.load();
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const auto attributesCookie = xcb_get_window_attributes(connection, window);
  const auto rootCookie = xcb_get_window_attributes(connection, root);
  const auto stateCookie = xcb_get_property(connection, 0, window, gWmState, gWmState, 0, 1);
  xcb_generic_error_t* error = nullptr;
  xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(connection, attributesCookie, &error);
  std::free(error);
  error = nullptr;
  xcb_get_window_attributes_reply_t* rootAttributes = xcb_get_window_attributes_reply(connection, rootCookie, nullptr);
  const bool managed = rootAttributes && (rootAttributes->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT);
  std::free(rootAttributes);
  xcb_get_property_reply_t* state = xcb_get_property_reply(connection, stateCookie, &error);
  std::free(error);
  constexpr uint32_t kIconicState = 3;
  const bool iconic = managed && state && state->format == 32 && xcb_get_property_value_length(state) >= 4 &&
                      *static_cast<const uint32_t*>(xcb_get_property_value(state)) == kIconicState;
  const bool unmapped = !attributes || attributes->map_state == XCB_MAP_STATE_UNMAPPED;
  std::free(attributes);
  std::free(state);
  return unmapped && !iconic;
}

void Fire(Watched& watched) {
  watched.Fired = true;
  QMetaObject::invokeMethod(&watched.Context, watched.OnLost, Qt::QueuedConnection);
}

class EventFilter final : public QAbstractNativeEventFilter {
public:
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7F) {
      case 0:  // Qt still makes requests on a window another client destroyed
        return FGone.count(reinterpret_cast<const xcb_generic_error_t*>(event)->resource_id) > 0;
      case XCB_DESTROY_NOTIFY:
        Destroyed(reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window);
        return false;
      case XCB_CLIENT_MESSAGE: return !ForQt(*static_cast<const xcb_client_message_event_t*>(message));
      case XCB_CONFIGURE_NOTIFY:
        // Dropped when the size cannot be had.
        return (event->response_type & 0x80) && !KeepRealSize(*static_cast<xcb_configure_notify_event_t*>(message));
      case XCB_UNMAP_NOTIFY: {
        const auto* unmap = reinterpret_cast<const xcb_unmap_notify_event_t*>(event);
        if (unmap->event == unmap->window) Unmapped(unmap->window);
        return false;
      }
      default: return false;
    }
  }

  std::vector<Watched*> Watches;

private:
  // Whether Qt knows the message: any other is not ours and is dropped unsaid.
  static bool ForQt(const xcb_client_message_event_t& event) {
    if (event.format != 32) return true;  // Qt passes over these without a word
    const auto known = [](const std::vector<xcb_atom_t>& atoms, xcb_atom_t atom) {
      return atom != XCB_NONE && std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
    };
    if (event.type == gWmProtocols) return known(gQtProtocols, event.data.data32[0]);
    return known(gQtMessageTypes, event.type);
  }

  // Any client may send a ConfigureNotify, and Qt takes its size as the
  // window's; a sent one tells the position alone (ICCCM 4.1.5), so its size
  // becomes the one the server has.
  static bool KeepRealSize(xcb_configure_notify_event_t& event) {
    xcb_connection_t* connection = gConnection.load();
    if (!connection) return false;
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, event.window), nullptr);
    if (geometry) {
      event.width = geometry->width;
      event.height = geometry->height;
      event.border_width = geometry->border_width;
    }
    std::free(geometry);
    return geometry != nullptr;
  }

  // Qt gives up the window id when it destroys a window itself, so a
  // notification for an id still in use means another client did it.
  void Destroyed(xcb_window_t window) {
    if (gMainWindow && WindowId(gMainWindow) == window) EndWith(gDestroyedLine);
    for (Watched* watched : Watches)
      if (!watched->Fired && WindowId(watched->Window) == window) {
        FGone.insert(window);
        Fire(*watched);
      }
  }

  void Unmapped(xcb_window_t window) {
    for (Watched* watched : Watches) {
      // Qt unmaps a window it hides after it has marked it hidden.
      if (watched->Fired || !watched->Window->isVisible() || WindowId(watched->Window) != window) continue;
      QTimer::singleShot(kUnmapSettleMs, &watched->Context, [watched, window] {
        if (!watched->Fired && watched->Window->isVisible() && WindowId(watched->Window) == window &&
            StillUnmapped(window))
          Fire(*watched);
      });
    }
  }

  std::unordered_set<uint32_t> FGone;
};

EventFilter* gFilter = nullptr;

void CloseSentinel() {
  gSentinelFd.store(-1);
  if (gSentinel) xcb_disconnect(gSentinel);
  gSentinel = nullptr;
}

void StopWatching() {
  orvane::platform::Bridge().DisarmReaderGuard();
  orvane::platform::Bridge().GuardGeometryQueriesOn(nullptr);
  gConnection.store(nullptr);
  CloseSentinel();
  delete gFilter;  // leaves the dispatcher by itself
  gFilter = nullptr;
  ReleaseFatalSignals();
  gQtDisplay.store(nullptr);
  if (gXlibHandlerSet) {
    const XIOErrorHandler current = XSetIOErrorHandler(gQtIOHandler ? gQtIOHandler : gPreviousXlibHandler);
    if (current != OnXlibIOError) XSetIOErrorHandler(current);  // set since: keep it
    gXlibHandlerSet = false;
    gQtIOHandler = nullptr;
  }
  if (gProgramErrorHandler) {
    const XErrorHandler current = XSetErrorHandler(gProgramErrorHandler);
    if (current != OnXlibError) XSetErrorHandler(current);  // set since: keep it
    gProgramErrorHandler = gQtErrorHandler = nullptr;
  }
  if (gWrappedHandler) {
    const QtMessageHandler current = qInstallMessageHandler(gWrappedHandler);
    if (current != MessageHandler) qInstallMessageHandler(current);  // not ours any more: keep it
    gWrappedHandler = nullptr;
  }
}

void FormatLines(const char* display) {
  gLostLine = orvane::platform::KeptLine("%s: lost the connection to display \"%s\"\n", program_invocation_short_name,
                                         display ? display : "");
  gDestroyedLine =
      orvane::platform::KeptLine("%s: another program destroyed the window\n", program_invocation_short_name);
  // Qt hands an I/O error that its xcb connection has not flagged yet to
  // Xlib's default report, which would print lines of its own and exit.
  orvane::platform::Bridge().EndXlibIOErrorsWith([] { EndWith(gLostLine); });
}

}  // namespace

namespace orvane::platform {

void PrepareX11Watch() {
  const char* display = std::getenv("DISPLAY");
  if (gSentinel || !display || !*display) return;
  gSentinel = xcb_connect(display, nullptr);
  if (xcb_connection_has_error(gSentinel)) {  // Qt will say so itself
    xcb_disconnect(gSentinel);
    gSentinel = nullptr;
    return;
  }
  FormatLines(display);
  gSentinelFd.store(xcb_get_file_descriptor(gSentinel));
  CatchFatalSignals(kFatalSignals, EndOnLostDisplay);
  gPreviousXlibHandler = XSetIOErrorHandler(OnXlibIOError);
  gXlibHandlerSet = true;
  // Read without a change: the handler stays until Qt replaces it.
  gProgramErrorHandler = XSetErrorHandler(nullptr);
  XSetErrorHandler(gProgramErrorHandler);
  WrapMessageHandler();
}

void WatchX11() {
  if (gFilter) return;
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) {  // another platform
    StopWatching();
    return;
  }
  if (!gSentinel) FormatLines(std::getenv("DISPLAY"));
  gConnection.store(connection);
  CloseSentinel();
  CatchFatalSignals(kFatalSignals, EndOnLostDisplay);
  WrapMessageHandler();
  gFilter = new EventFilter;
  QCoreApplication::instance()->installNativeEventFilter(gFilter);
  gWmState = ExistingAtom(connection, "WM_STATE");
  gWmProtocols = ExistingAtom(connection, "WM_PROTOCOLS");
  gQtProtocols.clear();
  for (const char* name :
       {"WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "_NET_WM_PING", "_NET_WM_SYNC_REQUEST", "_NET_WM_CONTEXT_HELP"})
    gQtProtocols.push_back(ExistingAtom(connection, name));
  gQtMessageTypes.clear();
  for (const char* name : {"XdndEnter", "XdndPosition", "XdndLeave", "XdndDrop", "XdndStatus", "XdndFinished",
                           "_XEMBED", "_NET_ACTIVE_WINDOW", "MANAGER", "_NET_WM_STATE", "WM_CHANGE_STATE",
                           "_COMPIZ_DECOR_PENDING", "_COMPIZ_DECOR_REQUEST", "_COMPIZ_DECOR_DELETE_PIXMAP",
                           "_COMPIZ_TOOLKIT_ACTION", "_GTK_LOAD_ICONTHEMES", "_QT_CLOSE_CONNECTION"})
    gQtMessageTypes.push_back(ExistingAtom(connection, name));
  Bridge().ArmReaderGuard(connection, ExistingAtom(connection, "_QT_CLOSE_CONNECTION"),
                          [] { EndWith(gDestroyedLine); });
  Bridge().GuardGeometryQueriesOn(x11->display());
  gQtDisplay.store(x11->display());
  if (gXlibHandlerSet) {
    const XIOErrorHandler qt = XSetIOErrorHandler(OnXlibIOError);
    if (qt != OnXlibIOError) gQtIOHandler = qt;
  }
  if (gProgramErrorHandler) {
    const XErrorHandler qt = XSetErrorHandler(OnXlibError);
    if (qt != OnXlibError) gQtErrorHandler = qt;
  }
  qAddPostRoutine(StopWatching);

  // The server may have gone while the application came up.
  if (DisplayLost(false)) EndWith(gLostLine);
}

void WatchMainWindow(QWindow* Window) {
  gMainWindow = Window;
  Bridge().WatchDestructionOf(gConnection.load() ? WindowId(Window) : 0);
}

WindowLossWatch::WindowLossWatch(QWindow& Window, std::function<void()> OnLost)
    : FWatched(std::make_unique<Watched>(Window, std::move(OnLost))) {
  if (gFilter) gFilter->Watches.push_back(FWatched.get());
}

WindowLossWatch::~WindowLossWatch() {
  if (gFilter) std::erase(gFilter->Watches, FWatched.get());
}

}  // namespace orvane::platform
