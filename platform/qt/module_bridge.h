// How liborvane and the Qt backend, a module it loads on demand, meet: one
// entry function, which takes what the backend needs of the library and hands
// back the backend. The libxcb and Xlib interposers must come before libxcb
// and libX11 in the process's lookup order, which a module loaded later never
// does, so they stay in the library and the backend sets them through here.
#pragma once

#include <xcb/xcb.h>

struct _XDisplay;

namespace orvane::platform {

class Backend;

struct QtModuleBridge {
  // The library's version: the backend runs only with the library it was
  // built with (the two share their internal interfaces).
  const char* Version;
  // xcb_reader_guard.h
  void (*ArmReaderGuard)(xcb_connection_t* Connection, xcb_atom_t CloseAtom, void (*OnDestroyed)());
  void (*DisarmReaderGuard)();
  void (*WatchDestructionOf)(xcb_window_t Window);
  // xlib_geometry_guard.h
  void (*GuardGeometryQueriesOn)(_XDisplay* Display);
  // xlib_io_error_guard.h
  void (*EndXlibIOErrorsWith)(void (*End)());
};

// The module's one exported function (module_entry.cpp): the backend, or
// null when Bridge comes from another version of the library.
using QtModuleEntry = Backend* (*)(const QtModuleBridge* Bridge);
constexpr char kQtModuleEntryName[] = "orvane_qt_backend";

// The bridge the entry was given, for the backend's own files.
const QtModuleBridge& Bridge();

}  // namespace orvane::platform
