// Qt's own xcb connection, for what Qt does not tell of the X11 window
// manager, and xcb's replies freed with their owner.
#pragma once

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>
#include <memory>

namespace orvane::platform {

// Qt's connection to the X server; null off X11.
inline xcb_connection_t* QtXcbConnection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

template <typename Reply>
std::unique_ptr<Reply, decltype(&std::free)> Own(Reply* reply) {
  return {reply, &std::free};
}

}  // namespace orvane::platform
