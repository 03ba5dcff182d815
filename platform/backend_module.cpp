// The Qt backend is linked into the program itself in the in-tree test builds;
// a program on the shared library loads it from the module installed beside
// that library, by an absolute path made from where the library itself was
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

#include "qt/module_bridge.h"
#include "qt/xcb_reader_guard.h"
#include "qt/xlib_io_error_guard.h"
#include "xlib_geometry_guard.h"

// Defined where the backend's objects are part of the program; null in the
// shared library.
extern "C" __attribute__((weak, visibility("hidden"))) orvane::platform::Backend* orvane_qt_backend(
    const orvane::platform::QtModuleBridge* Bridge);

namespace orvane::platform {

namespace {

const QtModuleBridge kBridge{ORVANE_VERSION_STRING, ArmReaderGuard,         DisarmReaderGuard,
                             WatchDestructionOf,    GuardGeometryQueriesOn, EndXlibIOErrorsWith};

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
  if (!dladdr(reinterpret_cast<void*>(&LoadQtBackend), &self) || !self.dli_fname)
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
bool OthersMayWrite(const std::string& Path, std::string& Why) {
  struct stat st {};
  if (stat(Path.c_str(), &st) != 0) return false;  // a missing module is told by dlopen
  const bool foreignOwner = st.st_uid != 0 && st.st_uid != geteuid();
  const bool foreignGroup = st.st_gid != 0 && st.st_gid != getegid();
  if (!foreignOwner && !(st.st_mode & S_IWOTH) && !(foreignGroup && (st.st_mode & S_IWGRP))) return false;
  Why = "refusing to load the Qt backend: " + Path + " may be written by other users";
  return true;
}

// ORVANE_QT_MODULE: the module's path relative to the library's directory
// (set by the build, which puts it there).
bool ModulePath(std::string& Path, std::string& Why) {
  if (gLibraryDirectory.Path.empty()) {
    Why = gLibraryDirectory.Why;
    return false;
  }
  Path = gLibraryDirectory.Path + ORVANE_QT_MODULE;
  // The module, and each directory from the library's down to it.
  for (std::string at = Path;;) {
    if (OthersMayWrite(at, Why)) return false;
    if (at.size() < gLibraryDirectory.Path.size()) return true;  // that was the library's directory
    at.erase(at.rfind('/'));
  }
}

Backend* Checked(Backend* Backend, const std::string& Module, std::string& Why) {
  if (!Backend) Why = "the Qt backend " + Module + " is not of liborvane's version " ORVANE_VERSION_STRING;
  return Backend;
}

}  // namespace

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

Backend* LoadQtBackend(std::string& Why) {
  WarnOfUnboundQtGuards();
  if (orvane_qt_backend) return Checked(orvane_qt_backend(&kBridge), "linked into the program", Why);
  std::string path;
  if (!ModulePath(path, Why)) return nullptr;
  // RTLD_NOW: a module that cannot be bound fails here, not at some later call.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    std::string error = dlerror();
    if (error.find(path) == std::string::npos) error = path + ": " + error;
    Why = "cannot load the Qt backend: " + error;
    return nullptr;
  }
  const auto entry = reinterpret_cast<QtModuleEntry>(dlsym(module, kQtModuleEntryName));
  if (!entry) {
    Why = "cannot load the Qt backend: " + path + " has no " + kQtModuleEntryName + "()";
    dlclose(module);
    return nullptr;
  }
  return Checked(entry(&kBridge), path, Why);
}

}  // namespace orvane::platform
