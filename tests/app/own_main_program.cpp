// A program with its own main(), on the shared library alone: a form whose
// 20 ms timer throws on every tick; main() catches what leaves Run and shows
// it with MessageBoxA (OK and Cancel), then writes the answer to standard
// output. With ORVANE_TEST_ARGUMENTS set it opens no window: it writes each
// ParamStr on a line of its own.
#include <cstdio>
#include <cstdlib>

#include <orvane/view/Orvane.h>

using namespace orvane::platform;

namespace {

class TTickingForm : public TOrvane {
public:
  using TOrvane::TOrvane;

protected:
  void Construct() override {
    TOrvane::Construct();
    SetCaption("Own main form");
    auto* timer = new TTimer(this);
    timer->SetInterval(20);
    timer->SetOnTimer([](TObject*) { throw Exception("Błąd w zegarze"); });
  }
  void DrawScene() override {}
};

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("ORVANE_TEST_ARGUMENTS")) {
    argv[0][0] = '\0';  // what the program does with its own argv changes nothing
    std::printf("ParamCount=%d argc=%d\n", ParamCount(), argc);
    for (int i = 0; i <= ParamCount() + 1; ++i) std::printf("ParamStr(%d)=%s\n", i, ParamStr(i).c_str());
    return 0;
  }
  Application->Initialize();
  TTickingForm* form = nullptr;
  Application->CreateForm(form);
  try {
    Application->Run();
  } catch (const Exception& E) {
    const int answer = MessageBoxA(nullptr, E.Message().c_str(), "Own main box", MB_OKCANCEL | MB_ICONERROR);
    std::printf("answer %d\n", answer);
  }
  delete Application;
  Application = nullptr;
  return 0;
}
