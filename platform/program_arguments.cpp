// ParamCount and ParamStr. glibc hands each object's initialisers the
// process's argc and argv before main() runs, the library's too: they are
// copied here then, as the program was given them, whatever main() does with
// its own later, and whichever main() the program has.
#include <string>
#include <vector>

#include <orvane/platform/sysutils.h>

namespace orvane::platform {

namespace {

std::vector<std::string>& Arguments() {
  static std::vector<std::string> arguments;
  return arguments;
}

void RecordArguments(int argc, char** argv, char**) {
  if (!argv) return;
  Arguments().assign(argv, argv + (argc > 0 ? argc : 0));
}

[[gnu::section(".init_array"), gnu::used]] void (*const kRecordArguments)(int, char**, char**) = RecordArguments;

}  // namespace

int ParamCount() { return Arguments().empty() ? 0 : int(Arguments().size()) - 1; }

String ParamStr(int Index) {
  return Index >= 0 && size_t(Index) < Arguments().size() ? Arguments()[size_t(Index)] : String();
}

}  // namespace orvane::platform
