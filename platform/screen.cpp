#include <orvane/platform/forms.h>
#include "backend_choice.h"

namespace orvane::platform {

static TScreen gScreen;
TScreen* Screen = &gScreen;

int TScreen::Width() const {
  const Backend* backend = RunningBackend();
  return backend ? backend->ScreenWidth() : 0;
}

int TScreen::Height() const {
  const Backend* backend = RunningBackend();
  return backend ? backend->ScreenHeight() : 0;
}

}  // namespace orvane::platform
