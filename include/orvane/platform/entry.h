// The program's GUI entry function. The layer's main() calls it and, when it
// has returned, destroys the application object and the forms it owns. An
// exception that WinMain lets escape is shown as the application shows any (a
// box and one line on standard error) and ends the program with 1.
#pragma once

#include "forms.h"
#include "win32.h"

// A function of the program's own, in the global namespace.
int WinMain(orvane::platform::HINSTANCE hInstance, orvane::platform::HINSTANCE hPrevInstance,
            orvane::platform::LPSTR lpCmdLine, int nCmdShow);

namespace orvane::platform {

// The whole of a WinMain that has one main form of class Form, as a generated
// VCL program's is: initialises the application, creates the form into
// Reference, runs the message loop, returns 0. What escapes is main()'s to show.
//   int WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return RunMainForm(Form1); }
template <class Form>
int RunMainForm(Form*& Reference) {
  Application->Initialize();
  Application->CreateForm(Reference);
  Application->Run();
  return 0;
}

}  // namespace orvane::platform
