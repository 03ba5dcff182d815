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
};

}  // namespace orvane::platform
