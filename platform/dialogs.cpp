/*
 * Message boxes go to the chosen backend; ShowMessage passes through MessageBoxA, so the listener
 * in box_watch.h hears both.
 */
#include <orvane/platform/dialogs.h>

#include <orvane/platform/forms.h>
#include "backend.h"
#include "box_watch.h"
#include "deferred_exception.h"

namespace orvane::platform {

void ShowMessage(const String& Msg) { MessageBoxA(nullptr, Msg.c_str(), Application->Title().c_str(), MB_OK); }

int MessageBoxA(HWND Owner, const char* Text, const char* Caption, UINT Type) {
  const std::string text = Text ? Text : "", caption = Caption ? Caption : "Error";
  HearMessageBox(text, caption, Type);
  // Must outlive the backend's call: an exception thrown meanwhile waits for the answer.
  const OpenBox box(false);
  return TheBackend().MessageBox(FormWindowOf(Owner), text, caption, Type);
}

}  // namespace orvane::platform
