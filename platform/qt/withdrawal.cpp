/*
 * Asks the X server for the window's WM_STATE about every 2 ms, blocking the calling thread, until
 * the answer no longer shows it managed or time runs out.
 */
#include "withdrawal.h"

#include "xcb_reply.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWindow>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace orvane::platform {

void AwaitWithdrawal(QWindow& Window) {
  xcb_connection_t* c = QtXcbConnection();
  // Without a platform window there is nothing to wait for, and winId() below would create one.
  if (!c || !Window.handle()) return;
  const char name[] = "WM_STATE";
  const auto atom = Own(xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, std::strlen(name), name), nullptr));
  const xcb_atom_t wmState = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
  if (wmState == XCB_ATOM_NONE) return;  // no window manager ever set one
  constexpr uint32_t kWithdrawnState = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (std::chrono::steady_clock::now() < until) {
    const auto reply = Own(xcb_get_property_reply(
        c, xcb_get_property(c, 0, xcb_window_t(Window.winId()), wmState, wmState, 0, 1), nullptr));
    // A failed request or a missing property counts as let go; state 1 (normal) or 3 (iconic)
    // keeps the loop waiting.
    const bool managed = reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) >= 4 &&
                         *static_cast<const uint32_t*>(xcb_get_property_value(reply.get())) != kWithdrawnState;
    if (!managed) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace orvane::platform
