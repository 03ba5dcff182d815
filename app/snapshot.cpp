#include "snapshot.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <orvane/platform/sysutils.h>

#include "../demo/Unit1.h"

namespace {

[[noreturn]] void Usage(const std::string& Why) {
  std::fprintf(stderr, "orvane-demo: %s; use: orvane-demo --snapshot FILE.png [--size WIDTHxHEIGHT]\n", Why.c_str());
  std::exit(2);
}

// "640x480", each side 1 to 16384.
bool ReadSize(const std::string& Text, int& Width, int& Height) {
  char x = 0, rest = 0;
  return std::sscanf(Text.c_str(), "%d%c%d%c", &Width, &x, &Height, &rest) == 3 && (x == 'x' || x == 'X') &&
         Width > 0 && Height > 0 && Width <= 16384 && Height <= 16384;
}

}  // namespace

std::optional<SnapshotRequest> SnapshotAsked() {
  const int count = ParamCount();
  if (count == 0) return std::nullopt;
  const String first = ParamStr(1);
  if (first != "--snapshot" && first != "--size") return std::nullopt;  // as before: other arguments are ignored
  SnapshotRequest request;
  bool file = false;
  for (int i = 1; i <= count; ++i) {
    const String option = ParamStr(i);
    if (i == count) Usage(option + " needs a value");
    const String value = ParamStr(++i);
    if (option == "--snapshot") {
      if (value.empty()) Usage("--snapshot needs a file name");
      request.File = value, file = true;
    } else if (option == "--size") {
      if (!ReadSize(value, request.Width, request.Height)) Usage("--size \"" + value + "\" is not WIDTHxHEIGHT");
    } else {
      Usage("unknown option \"" + option + "\"");
    }
  }
  if (!file) Usage("--size without --snapshot");
  return request;
}

int RunSnapshot(const SnapshotRequest& Request) {
  Application->Initialize();
  Application->CreateForm(Form1);
  if (Request.Width > 0) {
    Form1->Width = Request.Width;
    Form1->Height = Request.Height;
  }
  Form1->Show();
  // The window takes its size on the first show, through the windowing
  // system: the frame is drawn once it has it (a window manager may give
  // another; after a second the frame is what the window has).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (!(Form1->ClientWidth() == Form1->Width && Form1->ClientHeight() == Form1->Height) &&
         std::chrono::steady_clock::now() < deadline) {
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  Application->ProcessMessages();
  if (!Form1->SaveFrame(Request.File)) {
    std::fprintf(stderr, "orvane-demo: cannot write the frame to %s: %s\n", Request.File.c_str(),
                 errno ? std::strerror(errno) : "no frame drawn");
    return 1;
  }
  return 0;
}
