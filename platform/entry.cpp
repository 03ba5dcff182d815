// main() of programs built on the layer: it runs WinMain, then destroys the
// application object, which destroys its forms, while the process is still
// whole. An exception that WinMain lets escape is shown as the application
// shows any (a box and one line on standard error) and ends the program with 1.
#include <cerrno>
#include <cstdio>
#include <string>

#include <orvane/platform/entry.h>
#include <orvane/platform/forms.h>
#include "startup_stamps.h"

using namespace orvane::platform;

namespace {

void ShowEscaped(const Exception& E) {
  if (Application)
    Application->ShowException(&E);
  else  // WinMain deleted it: the line alone
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name,
                 E.Message().empty() ? "an exception ended the program" : E.Message().c_str());
}

}  // namespace

int main(int argc, char** argv) {
  StampStartup(StartupPhase::Main);
  std::string commandLine;
  for (int i = 1; i < argc; ++i) commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
  int exitCode = 1;
  try {
    exitCode = WinMain(nullptr, nullptr, commandLine.data(), SW_SHOWDEFAULT);
  } catch (const Exception& E) {
    ShowEscaped(E);
  } catch (const std::exception& E) {
    ShowEscaped(Exception(E.what()));
  } catch (...) {
    ShowEscaped(Exception(""));
  }
  delete Application;
  Application = nullptr;
  return exitCode;
}
