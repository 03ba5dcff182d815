// TClipboard over the running backend's clipboard; text from other programs
// is checked there, text from this one here.
#include <orvane/platform/clipbrd.h>

#include "backend_choice.h"
#include "text_encoding.h"

namespace orvane::platform {

String TClipboard::AsText() {
  Backend* backend = RunningBackend();
  if (!backend) return {};
  std::optional<std::string> text = backend->ClipboardText();
  if (!text || !IsUtf8(*text)) return {};
  return std::move(*text);
}

bool TClipboard::SetAsText(const String& Value) {
  Backend* backend = RunningBackend();
  return backend && IsUtf8(Value) && backend->SetClipboardText(Value);
}

bool TClipboard::HasFormat(WORD Format) {
  Backend* backend = RunningBackend();
  return backend && (Format == CF_TEXT || Format == CF_UNICODETEXT) && backend->ClipboardHasText();
}

void TClipboard::Clear() {
  if (Backend* backend = RunningBackend()) backend->ClearClipboard();
}

TClipboard* Clipboard() {
  static TClipboard clipboard;
  return &clipboard;
}

}  // namespace orvane::platform
