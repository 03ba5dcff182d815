// The program's entry: the demo form as the main form. The entry's main()
// shows what escapes and ends the program with 1. --snapshot writes the
// first frame instead (snapshot.h). The window shows the icon of the desktop
// entry (demo_icon.h).
#include <orvane/platform/entry.h>
#include "../demo/Unit1.h"
#include "demo_icon.h"
#include "snapshot.h"

using namespace orvane::platform;

int WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  if (const auto snapshot = SnapshotAsked()) return RunSnapshot(*snapshot);
  LoadDemoIcon();
  return RunMainForm(Form1);
}
