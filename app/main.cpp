// The program's entry: the demo form as the main form. The entry's main()
// shows what escapes and ends the program with 1.
#include <orvane/platform/entry.h>
#include "../demo/Unit1.h"

using namespace orvane::platform;

int WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return RunMainForm(Form1); }
