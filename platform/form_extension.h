// What a form holds beyond its original members (forms.h keeps its size).
#pragma once

#include <orvane/platform/forms.h>

namespace orvane::platform {

struct TForm::Extension {
  TDropFilesEvent OnDropFiles;
};

}  // namespace orvane::platform
