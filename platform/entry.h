// The program's GUI entry function. The layer's main() calls it and, when it
// has returned, destroys the application object and the forms it owns.
#pragma once

#include "win32.h"

// A function of the program's own, in the global namespace.
int WinMain(orvane::platform::HINSTANCE hInstance, orvane::platform::HINSTANCE hPrevInstance,
            orvane::platform::LPSTR lpCmdLine, int nCmdShow);
