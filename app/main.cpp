// The program's entry: the demo form as the main form. The entry's main()
// shows what escapes and ends the program with 1. --snapshot writes the
// first frame instead (snapshot.h).
#include <orvane/platform/entry.h>
#include "../demo/Unit1.h"
#include "snapshot.h"

using namespace orvane::platform;

int WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  if (const auto snapshot = SnapshotAsked()) return RunSnapshot(*snapshot);
  return RunMainForm(Form1);
}
