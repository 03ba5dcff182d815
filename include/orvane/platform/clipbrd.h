// The desktop's clipboard: text in UTF-8, shared with every other program
// (X11's CLIPBOARD selection, or the toolkit's clipboard).
#pragma once

#include "export.h"
#include "sysutils.h"
#include "win32.h"

namespace orvane::platform {

// Clipboard formats, as Windows numbers them. Both text formats are the
// same text here.
constexpr WORD CF_TEXT = 1;
constexpr WORD CF_UNICODETEXT = 13;

class ORVANE_API TClipboard {
public:
  // The clipboard's text; empty when it holds none, when what it holds is
  // not valid text (not UTF-8, or not Latin-1 where the owner offers that
  // alone), or when its owner does not answer within a second.
  String AsText();
  // Puts the text on the clipboard (the program owns it until another
  // program puts something there); false when it is not valid UTF-8, or
  // when the clipboard cannot be had. At exit the text goes to a clipboard
  // manager where one runs, so it stays readable after the program ends.
  bool SetAsText(const String& Value);
  // Whether the clipboard offers text (CF_TEXT or CF_UNICODETEXT); false for
  // any other format.
  bool HasFormat(WORD Format);
  // Empties the clipboard, if this program's text is on it.
  void Clear();
};

// The application's clipboard; the calls need the application initialised
// (before that, or after its end, there is no clipboard: no text, nothing
// set).
ORVANE_API TClipboard* Clipboard();

}  // namespace orvane::platform
