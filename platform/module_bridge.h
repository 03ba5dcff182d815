// How liborvane and a backend meet: one entry function per backend,
// orvane_NAME_backend, which takes what the backend needs of the library and
// hands back the backend. Linked into the library, the entry is called
// directly; built as a module of its own (LIBDIR/orvane/liborvane-NAME.so.MAJOR),
// it is the one function the module exports, and the library loads it on
// demand (backend_module.cpp). The libxcb and Xlib interposers must come
// before libxcb and libX11 in the process's lookup order, which a module
// loaded later never does, so they stay in the library and a module sets
// them through here.
#pragma once

#include <xcb/xcb.h>

#include <string>

struct _XDisplay;

namespace orvane::platform {

class Backend;

struct ModuleBridge {
  // The library's version: a backend runs only with the library it was
  // built with (the two share their internal interfaces).
  const char* Version;
  // qt/xcb_reader_guard.h
  void (*ArmReaderGuard)(xcb_connection_t* Connection, xcb_atom_t CloseAtom, void (*OnDestroyed)());
  void (*DisarmReaderGuard)();
  void (*WatchDestructionOf)(xcb_window_t Window);
  // xlib_geometry_guard.h
  void (*GuardGeometryQueriesOn)(_XDisplay* Display);
  bool (*GeometryGuardBound)();
  void (*WarnOfUnboundGuards)(const std::string& Names);
  // qt/xlib_io_error_guard.h
  void (*EndXlibIOErrorsWith)(void (*End)());
};

// A backend's entry: the backend, or null when Bridge comes from another
// version of the library.
using BackendEntry = Backend* (*)(const ModuleBridge* Bridge);

// The bridge the Qt backend's entry was given, for its own files
// (qt/module_entry.cpp).
const ModuleBridge& Bridge();

}  // namespace orvane::platform

// Defines backend NAME's entry. Exported from the backend's module, hidden in
// the library, which exports its public API alone.
#ifdef ORVANE_BACKEND_AS_MODULE
#define ORVANE_BACKEND_ENTRY(name) \
  extern "C" __attribute__((visibility("default"))) orvane::platform::Backend* orvane_##name##_backend
#else
#define ORVANE_BACKEND_ENTRY(name) \
  extern "C" __attribute__((visibility("hidden"))) orvane::platform::Backend* orvane_##name##_backend
#endif
