// The X window behind a form's window, whichever backend made it, for the
// tests that look at it as another client does (support/x_client.h).
#pragma once

#include "platform/backend.h"

// 0 while the native window is not made yet.
unsigned long XWindowOf(orvane::platform::FormWindow* Window);
