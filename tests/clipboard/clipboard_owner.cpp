// A program that puts text on the clipboard and ends at once, as a user's
// copy just before quitting: `clipboard_owner TEXT`, or `clipboard_owner
// --megabyte` for a megabyte of lines; `clipboard_owner --print-megabyte`
// writes those lines to standard output, for the test to compare.
#include <orvane/orvane.h>

#include <cstdio>
#include <cstring>
#include <string>

using namespace orvane::platform;

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::string text = argv[1];
  if (text == "--megabyte" || text == "--print-megabyte") {
    const bool print = text == "--print-megabyte";
    text.clear();
    for (int i = 0; text.size() < (1u << 20); ++i) text += "line " + std::to_string(i) + " żółw €\n";
    if (print) return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
  }
  Application->Initialize();
  const bool set = Clipboard()->SetAsText(text);
  delete Application;  // the hand-over to the clipboard manager happens here
  Application = nullptr;
  return set ? 0 : 1;
}
