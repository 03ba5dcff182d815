// The program's entry: the demo form as the main form. The entry's main()
// shows what escapes and ends the program with 1.
#include "../demo/Unit1.h"
#include "../platform/entry.h"

using namespace orvane::platform;

int WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return RunMainForm(Form1); }
