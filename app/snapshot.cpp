#include "snapshot.h"

#include <cerrno>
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

namespace {

// The demo's form, telling when its first paint has come.
class TSnapshotForm : public TForm1 {
public:
  using TForm1::TForm1;
  bool Painted = false;

protected:
  void WndProc(TMessage& Message) override {
    TForm1::WndProc(Message);
    if (Message.Msg == WM_PAINT) Painted = true;
  }
};

using Clock = std::chrono::steady_clock;

// Messages until Done or the deadline; true when Done.
template <class Condition>
bool PumpUntil(Clock::time_point Deadline, Condition Done) {
  while (!Done()) {
    if (Clock::now() >= Deadline) return false;
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace

int RunSnapshot(const SnapshotRequest& Request) {
  Application->Initialize();
  TSnapshotForm* form = nullptr;
  Application->CreateForm(form);
  Form1 = form;
  if (Request.Width > 0) {
    form->Width = Request.Width;
    form->Height = Request.Height;
  }
  form->Show();
  // The first frame is the one drawn once the window is on screen. A window
  // manager's frame takes its part of the size: then the client area is what
  // is left once it has held still for a tenth of a second.
  PumpUntil(Clock::now() + std::chrono::seconds(3), [&] { return form->Painted; });
  if (form->ClientWidth() != form->Width || form->ClientHeight() != form->Height) {
    const auto deadline = Clock::now() + std::chrono::seconds(1);
    int width = form->ClientWidth(), height = form->ClientHeight();
    auto still = Clock::now();
    PumpUntil(deadline, [&] {
      if (form->ClientWidth() != width || form->ClientHeight() != height) {
        width = form->ClientWidth(), height = form->ClientHeight();
        still = Clock::now();
      }
      return Clock::now() - still >= std::chrono::milliseconds(100);
    });
  }
  Application->ProcessMessages();
  errno = 0;
  if (!form->SaveFrame(Request.File)) {
    std::fprintf(stderr, "orvane-demo: cannot write the frame to %s: %s\n", Request.File.c_str(),
                 errno ? std::strerror(errno) : "no frame drawn");
    return 1;
  }
  return 0;
}
