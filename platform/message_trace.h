// ORVANE_TRACE_MESSAGES=1: each message a form receives, one line on stderr,
// from TForm::Perform, which every message passes.
#pragma once

#include <orvane/platform/win32.h>

namespace orvane::platform {

// Read once, at the first message.
bool TracingMessages();
void TraceMessage(const char* Form, UINT Msg, WPARAM WParam, LPARAM LParam);

}  // namespace orvane::platform
