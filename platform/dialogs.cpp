#include "dialogs.h"

#include "backend.h"
#include "forms.h"

namespace orvane::platform {

void ShowMessage(const String& Msg) { TheBackend().MessageBox(nullptr, Msg, Application->Title(), MB_OK); }

int MessageBoxA(HWND Owner, const char* Text, const char* Caption, UINT Type) {
  return TheBackend().MessageBox(FormWindowOf(Owner), Text ? Text : "", Caption ? Caption : "Error", Type);
}

}  // namespace orvane::platform
