// The characters key presses type, as Windows' layouts type them: the symbol
// a key gave, through dead keys and the Compose key by the locale's compose
// table (libxkbcommon's), Ctrl's control characters and the characters of
// Enter, Esc, Backspace and Tab. One per keyboard: a dead key waits for the
// next press, whichever window takes it.
#pragma once

#include <memory>
#include <string>

#include "key_rules.h"

struct xkb_compose_state;

namespace orvane::platform {

class TypedText {
public:
  // Reads the compose table of the locale the environment names (LC_ALL,
  // LC_CTYPE, LANG); without one, dead keys alone, by the C locale's table.
  TypedText();
  ~TypedText();
  TypedText(const TypedText&) = delete;
  TypedText& operator=(const TypedText&) = delete;

  // The text (UTF-8) a press types: empty while a dead key or a Compose
  // sequence waits for more, and for keys that type nothing. A dead key then
  // a space gives the accent itself; then a key it does not combine with,
  // both characters.
  std::string Press(const PhysicalKey& Key, const HeldModifiers& Held);
  // Forgets a sequence begun (the focus left the window).
  void Reset();

private:
  struct ComposeState;
  std::unique_ptr<ComposeState> FCompose;
  std::u32string FPending;  // the spacing accents of the dead keys waiting
};

// Code points as UTF-8; also what the backends use for text of their own.
std::string Utf8Of(const std::u32string& Text);

}  // namespace orvane::platform
