// The program's entry: create the main form, run the loop, show what escapes.
#include "demo/Unit1.h"  // through the include path, so a test can put its own form first
#include "../platform/entry.h"

using namespace orvane::platform;

int WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  try {
    Application->Initialize();
    Application->CreateForm(Form1);
    Application->Run();
  } catch (Exception& E) {
    Application->ShowException(&E);
    return 1;  // a failed start must not report success
  } catch (...) {
    try {
      throw Exception("");
    } catch (Exception& E) {
      Application->ShowException(&E);
    }
    return 1;
  }
  return 0;
}
