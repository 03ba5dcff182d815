/*
 * Asks the X server itself, waiting for its reply, whether a window's _NET_WM_STATE lists full
 * screen or both maximised states; a failed request gives nullopt, not false.
 */
#include "managed_state.h"

#include "xcb_reply.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>

namespace orvane::platform {

std::optional<bool> MaximizedOnServer(QWindow& Window) {
  xcb_connection_t* c = QtXcbConnection();
  // Checked first because winId() below would create a native window that does not exist yet.
  if (!c || !Window.handle()) return std::nullopt;
  // Interned once: the names stay the server's for its life.
  static xcb_atom_t atoms[4] = {};
  if (!atoms[0]) {
    const char* names[] = {"_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ",
                           "_NET_WM_STATE_FULLSCREEN"};
    xcb_intern_atom_cookie_t cookies[4];
    for (int i = 0; i < 4; ++i) cookies[i] = xcb_intern_atom(c, 0, uint16_t(std::strlen(names[i])), names[i]);
    xcb_atom_t interned[4] = {};
    for (int i = 0; i < 4; ++i) {
      auto reply = Own(xcb_intern_atom_reply(c, cookies[i], nullptr));
      interned[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    // The atoms are kept only when all four are known, so a nonzero atoms[0] vouches for the rest;
    // after a failure the next call asks again.
    if (std::count(interned, interned + 4, xcb_atom_t(XCB_ATOM_NONE))) return std::nullopt;
    std::copy(interned, interned + 4, atoms);
  }
  auto state = Own(xcb_get_property_reply(
      c, xcb_get_property(c, 0, xcb_window_t(Window.winId()), atoms[0], XCB_ATOM_ATOM, 0, 64), nullptr));
  if (!state) return std::nullopt;
  bool vert = false, horz = false, full = false;
  // A window without the property gets a reply of type None: the flags stay false and so does the
  // answer.
  if (state->type == XCB_ATOM_ATOM && state->format == 32) {
    const auto* held = static_cast<const xcb_atom_t*>(xcb_get_property_value(state.get()));
    // The length is in bytes: 12 make three atoms.
    for (int i = 0, n = xcb_get_property_value_length(state.get()) / 4; i < n; ++i) {
      vert |= held[i] == atoms[1];
      horz |= held[i] == atoms[2];
      full |= held[i] == atoms[3];
    }
  }
  return full || (vert && horz);
}

}  // namespace orvane::platform
