// The program's entry around a form that throws, through the same helper as
// the program: ORVANE_TEST_THROW picks what and where:
//   exception  an Exception from the form's construction
//   other      an int from the form's construction
//   loop       an Exception from the first paint of the shown window (once)
#include <cstdlib>
#include <string>
#include <utility>

#include <orvane/platform/entry.h>
#include <orvane/view/Orvane.h>

using namespace orvane::platform;

namespace {

std::string Mode() {
  const char* mode = std::getenv("ORVANE_TEST_THROW");
  return mode ? mode : "";
}

class TThrowingForm : public TOrvane {
public:
  using TOrvane::TOrvane;

protected:
  void Construct() override {
    TOrvane::Construct();
    SetCaption("Throwing form");
    if (Mode() == "exception") throw Exception("Błąd w konstrukcji formularza");
    if (Mode() == "other") throw 42;
  }
  void DrawScene() override {}
  void WndProc(TMessage& Message) override {
    static bool thrown = false;
    if (Message.Msg == WM_PAINT && Visible() && Mode() == "loop" && !std::exchange(thrown, true))
      throw Exception("Błąd w pętli komunikatów");
    TOrvane::WndProc(Message);
  }
};

TThrowingForm* ThrowingForm = nullptr;

}  // namespace

int WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return RunMainForm(ThrowingForm); }
