// A backend linked into the library (or, in the in-tree test builds, into the
// program) is called directly; one built as a module is loaded from beside
// the library, by an absolute path made from where the library itself was
// loaded (never the current directory or a search path), and only when
// nobody but its owner (root or this user) may write it or its directories.
#include "backend_module.h"

#include <dlfcn.h>
#include <orvane/version.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <string_view>

#include "qt/xcb_reader_guard.h"
#include "qt/xlib_io_error_guard.h"
#include "xlib_geometry_guard.h"

namespace orvane::platform {

namespace {

const ModuleBridge kBridge{ORVANE_VERSION_STRING,  ArmReaderGuard,     DisarmReaderGuard,   WatchDestructionOf,
                           GuardGeometryQueriesOn, GeometryGuardBound, WarnOfUnboundGuards, EndXlibIOErrorsWith};

struct LibraryDirectory {
  std::string Path;  // with its trailing slash; empty when unknown
  std::string Why;   // why it is unknown
};

// Taken as the library loads: the loader's name for it is relative when it
// was found through a relative LD_LIBRARY_PATH entry, and resolves against
// the directory the program started in, which it may have left by the time
// it loads the module.
LibraryDirectory FindLibraryDirectory() {
  Dl_info self{};
  if (!dladdr(reinterpret_cast<void*>(&ConnectBackend), &self) || !self.dli_fname)
    return {{}, "cannot tell where liborvane was loaded from"};
  char real[PATH_MAX];
  if (!realpath(self.dli_fname, real))
    return {{}, "cannot tell where liborvane was loaded from: " + std::string(self.dli_fname)};
  std::string dir = real;
  dir.erase(dir.rfind('/') + 1);
  return {dir, {}};
}

const LibraryDirectory gLibraryDirectory = FindLibraryDirectory();

// Whether another user could put other code at Path: it, or a directory on
// the way to it from the library's, writable by others, or owned by another
// user than root or this one.
bool OthersMayWrite(const BackendRow& Row, const std::string& Path, std::string& Why) {
  struct stat st {};
  if (stat(Path.c_str(), &st) != 0) return false;  // a missing module is told by dlopen
  const bool foreignOwner = st.st_uid != 0 && st.st_uid != geteuid();
  const bool foreignGroup = st.st_gid != 0 && st.st_gid != getegid();
  if (!foreignOwner && !(st.st_mode & S_IWOTH) && !(foreignGroup && (st.st_mode & S_IWGRP))) return false;
  Why = "refusing to load the " + std::string(Row.Title) + " backend: " + Path + " may be written by other users";
  return true;
}

// ORVANE_MODULE_DIR and ORVANE_MODULE_SUFFIX: where the build puts the
// modules, relative to the library's directory, and how their names end.
bool ModulePath(const BackendRow& Row, std::string& Path, std::string& Why) {
  if (gLibraryDirectory.Path.empty()) {
    Why = gLibraryDirectory.Why;
    return false;
  }
  Path = gLibraryDirectory.Path + ORVANE_MODULE_DIR "/liborvane-" + Row.Name + ORVANE_MODULE_SUFFIX;
  // The module, and each directory from the library's down to it.
  for (std::string at = Path;;) {
    if (OthersMayWrite(Row, at, Why)) return false;
    if (at.size() < gLibraryDirectory.Path.size()) return true;  // that was the library's directory
    at.erase(at.rfind('/'));
  }
}

Backend* Checked(const BackendRow& Row, Backend* Backend, const std::string& Module, std::string& Why) {
  if (!Backend)
    Why = "the " + std::string(Row.Title) + " backend " + Module +
          " is not of liborvane's version " ORVANE_VERSION_STRING;
  return Backend;
}

// The Qt backend's guards, said once where the process does not bind them.
void WarnOfUnboundQtGuards() {
  std::string unbound;
  const auto add = [&](bool bound, const char* names) {
    if (!bound) unbound += (unbound.empty() ? "" : ", ") + std::string(names);
  };
  add(GeometryGuardBound(), "XGetGeometry");
  add(ReaderGuardBound(), "xcb_wait_for_event, xcb_poll_for_queued_event");
  add(IoErrorGuardBound(), "_XDefaultIOError");
  WarnOfUnboundGuards(unbound);
}

}  // namespace

Backend* ConnectBackend(const BackendRow& Row, std::string& Why) {
  // The Qt backend runs on Xlib and libxcb through liborvane's guards.
  if (std::string_view(Row.Name) == "qt") WarnOfUnboundQtGuards();
  if (Row.Entry) return Checked(Row, Row.Entry(&kBridge), "linked into the program", Why);
  const std::string cannot = "cannot load the " + std::string(Row.Title) + " backend: ";
  std::string path;
  if (!ModulePath(Row, path, Why)) return nullptr;
  // RTLD_NOW: a module that cannot be bound fails here, not at some later call.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    std::string error = dlerror();
    if (error.find(path) == std::string::npos) error = path + ": " + error;
    Why = cannot + error;
    return nullptr;
  }
  const std::string entryName = "orvane_" + std::string(Row.Name) + "_backend";
  const auto entry = reinterpret_cast<BackendEntry>(dlsym(module, entryName.c_str()));
  if (!entry) {
    Why = cannot + path + " has no " + entryName + "()";
    dlclose(module);
    return nullptr;
  }
  return Checked(Row, entry(&kBridge), path, Why);
}

}  // namespace orvane::platform
