// Qt key events to virtual-key codes.
#pragma once

#include <QKeyEvent>

#include "../win32.h"

namespace orvane::platform {

// The code of the physical key: letters give their capital whatever Caps Lock
// and Shift say, the digit row gives '0'..'9', the main keyboard's =/+ and -/_
// keys give VK_OEM_PLUS and VK_OEM_MINUS, the keypad gives its own codes.
// 0 for a key without a code.
WORD VirtualKeyOf(const QKeyEvent& Event);

}  // namespace orvane::platform
