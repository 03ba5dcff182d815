// The program's GUI entry function. The layer's main() calls it and, when it
// has returned, destroys the application object and the forms it owns.
#pragma once

#include "win32.h"

int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
