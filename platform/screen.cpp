#include <orvane/platform/forms.h>
#include "backend_choice.h"
#include "form_link.h"

namespace orvane::platform {

static TScreen gScreen;
TScreen* Screen = &gScreen;

namespace {
TCursor gCursor = crDefault;  // a member would change TScreen's size
}

TCursor TScreen::Cursor() const { return gCursor; }

void TScreen::SetCursor(TCursor Value) {
  gCursor = Value;
  FormLink::ForEach([](FormLink& Link) { Link.ShowCursor(); });
}

int TScreen::Width() const {
  const Backend* backend = RunningBackend();
  return backend ? backend->ScreenWidth() : 0;
}

int TScreen::Height() const {
  const Backend* backend = RunningBackend();
  return backend ? backend->ScreenHeight() : 0;
}

}  // namespace orvane::platform
