// The Qt backend's entry, the one function its module exports.
#include <orvane/version.h>

#include <cstring>

#include "module_bridge.h"

namespace orvane::platform {

Backend& TheQtBackend();  // application.cpp

namespace {

const QtModuleBridge* gBridge = nullptr;

}  // namespace

const QtModuleBridge& Bridge() { return *gBridge; }

}  // namespace orvane::platform

extern "C" __attribute__((visibility("default"))) orvane::platform::Backend* orvane_qt_backend(
    const orvane::platform::QtModuleBridge* Bridge) {
  if (!Bridge || !Bridge->Version || std::strcmp(Bridge->Version, ORVANE_VERSION_STRING) != 0) return nullptr;
  orvane::platform::gBridge = Bridge;
  return &orvane::platform::TheQtBackend();
}
