// A seam for tests: hears each message box the program opens, just before it
// opens, with its text, caption and type (MB_...). Nothing in the program
// sets it.
#pragma once

#include <functional>
#include <string>

#include <orvane/platform/win32.h>

namespace orvane::platform {

using BoxListener = std::function<void(const std::string& Text, const std::string& Caption, UINT Type)>;

// An empty listener hears nothing.
void ListenToMessageBoxes(BoxListener Listener);
void HearMessageBox(const std::string& Text, const std::string& Caption, UINT Type);

}  // namespace orvane::platform
