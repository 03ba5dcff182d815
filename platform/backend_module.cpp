// A backend linked into the library (or, in the in-tree test builds, into the
// program) is called directly; one built as a module is loaded from beside
// the library, by an absolute path made from where the library itself was
// loaded (never the current directory or a search path).
#include "backend_module.h"

#include <dlfcn.h>
#include <orvane/version.h>

#include <climits>
#include <cstdlib>

#include "qt/xcb_reader_guard.h"
#include "qt/xlib_io_error_guard.h"
#include "xlib_geometry_guard.h"

namespace orvane::platform {

namespace {

const ModuleBridge kBridge{ORVANE_VERSION_STRING, ArmReaderGuard,         DisarmReaderGuard,
                           WatchDestructionOf,    GuardGeometryQueriesOn, EndXlibIOErrorsWith};

// ORVANE_MODULE_DIR and ORVANE_MODULE_SUFFIX: where the build puts the
// modules, relative to the library's directory, and how their names end.
bool ModulePath(const BackendRow& Row, std::string& Path, std::string& Why) {
  Dl_info self{};
  if (!dladdr(reinterpret_cast<void*>(&ConnectBackend), &self) || !self.dli_fname) {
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
  Path = dir + ORVANE_MODULE_DIR "/liborvane-" + Row.Name + ORVANE_MODULE_SUFFIX;
  return true;
}

Backend* Checked(const BackendRow& Row, Backend* Backend, const std::string& Module, std::string& Why) {
  if (!Backend)
    Why = "the " + std::string(Row.Title) + " backend " + Module +
          " is not of liborvane's version " ORVANE_VERSION_STRING;
  return Backend;
}

}  // namespace

Backend* ConnectBackend(const BackendRow& Row, std::string& Why) {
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
