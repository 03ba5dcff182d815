#include "frame_extents.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "../frame_extents_check.h"
#include "xcb_reply.h"

namespace orvane::platform {

namespace {

using namespace std::chrono_literals;

// How long after the request the answer is waited for. Window managers that
// answer do so within a few milliseconds; one that lists the request as
// supported and never answers (fluxbox) costs at most this, and the request
// goes out when the window is created, well before it is shown.
constexpr std::chrono::milliseconds kAnswerWait = 50ms;

xcb_atom_t ExistingAtom(xcb_connection_t* c, xcb_intern_atom_cookie_t cookie) {
  auto reply = Own(xcb_intern_atom_reply(c, cookie, nullptr));
  return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The window a WINDOW property names, or XCB_WINDOW_NONE.
xcb_window_t NamedWindow(xcb_connection_t* c, xcb_get_property_cookie_t cookie) {
  auto reply = Own(xcb_get_property_reply(c, cookie, nullptr));
  if (!reply || reply->type != XCB_ATOM_WINDOW || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
    return XCB_WINDOW_NONE;
  return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

// The window's frame extents, where they are set and plausible on a screen
// of that size (any client may set them, before the window manager too).
std::optional<QMargins> ExtentsOf(xcb_connection_t* c, xcb_window_t window, xcb_atom_t extents, long screenWidth,
                                  long screenHeight) {
  auto reply =
      Own(xcb_get_property_reply(c, xcb_get_property(c, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr));
  if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32 ||
      xcb_get_property_value_length(reply.get()) != 16)
    return std::nullopt;
  const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
  // As 32-bit signed values, which is how a peer that sets -20000 means them.
  const auto side = [v](int i) { return long(int32_t(v[i])); };
  if (!FrameExtentsPlausible(side(0), side(1), side(2), side(3), screenWidth, screenHeight)) return std::nullopt;
  return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));  // sent as left, right, top, bottom
}

// A window manager runs when the root names a check window that names itself
// (a window manager that has gone leaves a stale root property).
bool ManagerRuns(xcb_connection_t* c, xcb_window_t root, xcb_atom_t check) {
  const xcb_window_t manager = NamedWindow(c, xcb_get_property(c, 0, root, check, XCB_ATOM_WINDOW, 0, 1));
  return manager != XCB_WINDOW_NONE &&
         NamedWindow(c, xcb_get_property(c, 0, manager, check, XCB_ATOM_WINDOW, 0, 1)) == manager;
}

}  // namespace

bool FrameExtentsRequest::WindowManagerRuns(QWindow& Window) {
  xcb_connection_t* c = QtXcbConnection();
  if (!c) return false;
  const char name[] = "_NET_SUPPORTING_WM_CHECK";
  const auto checkCookie = xcb_intern_atom(c, 1, sizeof name - 1, name);
  const auto geometryCookie = xcb_get_geometry(c, xcb_window_t(Window.winId()));
  const xcb_atom_t check = ExistingAtom(c, checkCookie);
  auto geometry = Own(xcb_get_geometry_reply(c, geometryCookie, nullptr));
  return check && geometry && ManagerRuns(c, geometry->root, check);
}

void FrameExtentsRequest::Send(QWindow& Window) {
  xcb_connection_t* c = QtXcbConnection();
  if (!c || FWindow) return;
  const auto window = xcb_window_t(Window.winId());
  // Atoms that no client has interned yet mean that no window manager uses them.
  const auto intern = [c](const char* name) { return xcb_intern_atom(c, 1, uint16_t(std::strlen(name)), name); };
  const auto supportedCookie = intern("_NET_SUPPORTED");
  const auto checkCookie = intern("_NET_SUPPORTING_WM_CHECK");
  const auto requestCookie = intern("_NET_REQUEST_FRAME_EXTENTS");
  const auto extentsCookie = intern("_NET_FRAME_EXTENTS");
  const auto geometryCookie = xcb_get_geometry(c, window);
  const xcb_atom_t supported = ExistingAtom(c, supportedCookie);
  const xcb_atom_t check = ExistingAtom(c, checkCookie);
  const xcb_atom_t request = ExistingAtom(c, requestCookie);
  const xcb_atom_t extents = ExistingAtom(c, extentsCookie);
  auto geometry = Own(xcb_get_geometry_reply(c, geometryCookie, nullptr));
  if (!supported || !check || !request || !extents || !geometry) return;
  const xcb_window_t root = geometry->root;
  auto screen = Own(xcb_get_geometry_reply(c, xcb_get_geometry(c, root), nullptr));
  if (!screen) return;

  const auto listCookie = xcb_get_property(c, 0, root, supported, XCB_ATOM_ATOM, 0, 4096);
  const bool managed = ManagerRuns(c, root, check);
  auto list = Own(xcb_get_property_reply(c, listCookie, nullptr));
  if (!managed) return;
  if (!list || list->type != XCB_ATOM_ATOM || list->format != 32) return;
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(list.get()));
  const auto* end = atoms + xcb_get_property_value_length(list.get()) / 4;
  if (std::find(atoms, end, request) == end) return;

  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = request;
  xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(c);
  FWindow = window;
  FExtentsAtom = extents;
  FScreenWidth = screen->width;
  FScreenHeight = screen->height;
  FSent = std::chrono::steady_clock::now();
}

std::optional<QMargins> FrameExtentsRequest::Published(QWindow& Window) {
  xcb_connection_t* c = QtXcbConnection();
  if (!c) return std::nullopt;
  const char name[] = "_NET_FRAME_EXTENTS";
  const xcb_atom_t extents = ExistingAtom(c, xcb_intern_atom(c, 1, sizeof name - 1, name));
  if (!extents) return std::nullopt;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (!screen) return std::nullopt;
  return ExtentsOf(c, xcb_window_t(Window.winId()), extents, screen->width_in_pixels, screen->height_in_pixels);
}

std::optional<QMargins> FrameExtentsRequest::Await() const {
  xcb_connection_t* c = QtXcbConnection();
  if (!c || !FWindow) return std::nullopt;
  const auto deadline = FSent + kAnswerWait;
  for (;;) {
    // Qt's own thread reads the connection's events, so the answer is looked
    // for in the property itself.
    if (const std::optional<QMargins> extents = ExtentsOf(c, FWindow, FExtentsAtom, FScreenWidth, FScreenHeight))
      return extents;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(1ms, deadline - now));
  }
}

}  // namespace orvane::platform
