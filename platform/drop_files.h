// A drop's handle (HDROP): made for one WM_DROPFILES, finished after it.
#pragma once

#include <orvane/platform/shellapi.h>

#include <string>
#include <vector>

namespace orvane::platform {

// A new drop; the caller finishes it with DragFinish once the message is
// handled. InClient: whether At lies in the window's client area.
HDROP MakeDrop(std::vector<std::string> Paths, POINT At, bool InClient);

}  // namespace orvane::platform
