// A seam for tests: hears each message box the program opens, just before it
// opens, with its text and caption. Nothing in the program sets it.
#pragma once

#include <functional>
#include <string>

namespace orvane::platform {

using BoxListener = std::function<void(const std::string& Text, const std::string& Caption)>;

// An empty listener hears nothing.
void ListenToMessageBoxes(BoxListener Listener);
void HearMessageBox(const std::string& Text, const std::string& Caption);

}  // namespace orvane::platform
