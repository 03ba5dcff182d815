// The Qt backend is linked into the program itself in the in-tree test builds;
// a program on the shared library loads it from the module installed beside
// that library, by an absolute path made from where the library itself was
// loaded (never the current directory or a search path).
#include "backend_module.h"

#include <dlfcn.h>
#include <orvane/version.h>

#include <climits>
#include <cstdlib>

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

// ORVANE_QT_MODULE: the module's path relative to the library's directory
// (set by the build, which puts it there).
bool ModulePath(std::string& Path, std::string& Why) {
  Dl_info self{};
  if (!dladdr(reinterpret_cast<void*>(&LoadQtBackend), &self) || !self.dli_fname) {
    Why = "cannot tell where liborvane was loaded from";
    return false;
  }
  char real[PATH_MAX];
  if (!realpath(self.dli_fname, real)) {
    Why = "cannot tell where liborvane was loaded from: " + std::string(self.dli_fname);
    return false;
  }
  std::string dir = real;
  dir.erase(dir.rfind('/') + 1);
  Path = dir + ORVANE_QT_MODULE;
  return true;
}

Backend* Checked(Backend* Backend, const std::string& Module, std::string& Why) {
  if (!Backend) Why = "the Qt backend " + Module + " is not of liborvane's version " ORVANE_VERSION_STRING;
  return Backend;
}

}  // namespace

Backend* LoadQtBackend(std::string& Why) {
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
