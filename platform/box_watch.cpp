/*
 * Holds one listener for the whole process and passes it the message boxes reported here.
 */
#include "box_watch.h"

#include <utility>

namespace orvane::platform {

namespace {

BoxListener gListener;

}  // namespace

void ListenToMessageBoxes(BoxListener Listener) { gListener = std::move(Listener); }

void HearMessageBox(const std::string& Text, const std::string& Caption, UINT Type) {
  // Calling an empty std::function would throw.
  if (gListener) gListener(Text, Caption, Type);
}

}  // namespace orvane::platform
