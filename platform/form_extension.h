// The form's state that TForm keeps behind its extension pointer, so that
// the form's size and the places of its members stay those programs were
// built against.
#pragma once

#include <orvane/platform/forms.h>

namespace orvane::platform {

struct TForm::Extension {
  // The state the form is shown in; what the window manager shows once it is.
  TWindowState ShowState = wsNormal;
  TFormBorderStyle BorderStyle = bsSizeable;
  bool Active = false;
  TNotifyEvent OnActivate, OnDeactivate;
  TCursor Cursor = crDefault;
  TDropFilesEvent OnDropFiles;
  TIcon Icon;
  bool Scaled = true;
};

// What a change of an icon does: its owner's windows take the picture.
struct IconOwner {
  static void Watch(TIcon& Icon, std::function<void()> Changed) { Icon.FChanged = std::move(Changed); }
};
// Application's icon, which a form shows while its own is empty.
TIcon& TheApplicationIcon();

// Whether the focus is in one of the program's forms, and the application's
// events that tell it.
struct ApplicationFocus {
  int ActiveForms = 0;
  bool Active = false;
  TNotifyEvent OnActivate, OnDeactivate;
  TCursor Cursor = crDefault;
};
ApplicationFocus& TheApplicationFocus();
// A form loses the focus (or goes with it): the application is left once no
// form has it on a later pass of the loop.
void FormLeftFocus(HWND Window);

}  // namespace orvane::platform
