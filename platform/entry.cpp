// main() of programs built on the layer: it runs WinMain, then destroys the
// application object, which destroys its forms, while the process is still
// whole.
#include <string>

#include "entry.h"
#include "forms.h"

int main(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
  const int exitCode = WinMain(nullptr, nullptr, commandLine.data(), SW_SHOWDEFAULT);
  delete Application;
  Application = nullptr;
  return exitCode;
}
