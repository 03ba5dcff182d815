/*
 * Formats window messages as readable text for debugging, switched on by an environment variable.
 * TracingMessages holds the switch and TraceMessage does the printing, taking the message's name
 * from a table or falling back to its number. TraceMessage does not consult the switch itself, so
 * the caller has to ask first.
 */
#include "message_trace.h"

#include <orvane/platform/shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace orvane::platform {

namespace {

// Null for a message not listed, which TraceMessage then prints as a number.
const char* NameOf(UINT Msg) {
  switch (Msg) {
    case WM_MOVE: return "WM_MOVE";
    case WM_SIZE: return "WM_SIZE";
    case WM_ACTIVATE: return "WM_ACTIVATE";
    case WM_PAINT: return "WM_PAINT";
    case WM_CLOSE: return "WM_CLOSE";
    case WM_KEYDOWN: return "WM_KEYDOWN";
    case WM_KEYUP: return "WM_KEYUP";
    case WM_CHAR: return "WM_CHAR";
    case WM_SYSCHAR: return "WM_SYSCHAR";
    case WM_SYSKEYDOWN: return "WM_SYSKEYDOWN";
    case WM_SYSKEYUP: return "WM_SYSKEYUP";
    case WM_SYSCOMMAND: return "WM_SYSCOMMAND";
    case WM_MOUSEMOVE: return "WM_MOUSEMOVE";
    case WM_LBUTTONDOWN: return "WM_LBUTTONDOWN";
    case WM_LBUTTONUP: return "WM_LBUTTONUP";
    case WM_LBUTTONDBLCLK: return "WM_LBUTTONDBLCLK";
    case WM_RBUTTONDOWN: return "WM_RBUTTONDOWN";
    case WM_RBUTTONUP: return "WM_RBUTTONUP";
    case WM_RBUTTONDBLCLK: return "WM_RBUTTONDBLCLK";
    case WM_MBUTTONDOWN: return "WM_MBUTTONDOWN";
    case WM_MBUTTONUP: return "WM_MBUTTONUP";
    case WM_MBUTTONDBLCLK: return "WM_MBUTTONDBLCLK";
    case WM_MOUSEWHEEL: return "WM_MOUSEWHEEL";
    case WM_XBUTTONDOWN: return "WM_XBUTTONDOWN";
    case WM_XBUTTONUP: return "WM_XBUTTONUP";
    case WM_XBUTTONDBLCLK: return "WM_XBUTTONDBLCLK";
    case WM_MOUSEHWHEEL: return "WM_MOUSEHWHEEL";
    case WM_SIZING: return "WM_SIZING";
    case WM_DROPFILES: return "WM_DROPFILES";
    default: return nullptr;
  }
}

}  // namespace

bool TracingMessages() {
  static const bool on = [] {
    const char* value = std::getenv("ORVANE_TRACE_MESSAGES");
    // Exactly "1" turns tracing on; unset, "0" or "true" leave it off.
    return value && std::strcmp(value, "1") == 0;
  }();
  return on;
}

void TraceMessage(const char* Form, UINT Msg, WPARAM WParam, LPARAM LParam) {
  // Declared outside the if because name may point into it until the line is printed. An unlisted
  // 0x31 reads "0x0031"; a 32-bit value needs 11 bytes with its terminator.
  char number[16];
  const char* name = NameOf(Msg);
  if (!name) {
    std::snprintf(number, sizeof number, "0x%04X", Msg);
    name = number;
  }
  // A null or empty Form prints as "(form)". LParam is signed, so it passes through std::uintptr_t
  // to show its bits at pointer width, without sign extension beyond that.
  std::fprintf(stderr, "orvane: %s %s wParam=0x%llX lParam=0x%llX\n", Form && *Form ? Form : "(form)", name,
               static_cast<unsigned long long>(WParam), static_cast<unsigned long long>(std::uintptr_t(LParam)));
}

}  // namespace orvane::platform
