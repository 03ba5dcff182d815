// The program's entry around a form that throws, through the same helper as
// the program: ORVANE_TEST_THROW picks what and where:
//   exception  an Exception from the form's construction
//   other      an int from the form's construction
//   loop       an Exception from the first paint of the shown window (once)
//   timer      an Exception from every tick of a 20 ms timer
//   draw       an Exception from DrawScene, every frame from the third on
//              (a 20 ms timer asks for frames)
// With ORVANE_TEST_ARGUMENTS set it opens no window: it writes its command
// line and then each ParamStr on a line of its own to standard output.
#include <cstdio>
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
    if (Mode() == "timer") {
      auto* timer = new TTimer(this);
      timer->SetInterval(20);
      timer->SetOnTimer([](TObject*) { throw Exception("Błąd w zegarze"); });
    }
    if (Mode() == "draw") {  // a frame every 20 ms, also behind the box
      auto* timer = new TTimer(this);
      timer->SetInterval(20);
      timer->SetOnTimer([this](TObject*) { Invalidate(); });
    }
  }
  void DrawScene() override {
    if (Mode() == "draw" && ++FFrames >= 3) throw Exception("Błąd w rysowaniu");
  }
  void WndProc(TMessage& Message) override {
    static bool thrown = false;
    if (Message.Msg == WM_PAINT && Visible() && Mode() == "loop" && !std::exchange(thrown, true))
      throw Exception("Błąd w pętli komunikatów");
    TOrvane::WndProc(Message);
  }

private:
  int FFrames = 0;
};

TThrowingForm* ThrowingForm = nullptr;

}  // namespace

int WinMain(HINSTANCE, HINSTANCE, LPSTR lpCmdLine, int) {
  if (std::getenv("ORVANE_TEST_ARGUMENTS")) {
    std::printf("lpCmdLine=%s\nParamCount=%d\n", lpCmdLine, ParamCount());
    for (int i = 0; i <= ParamCount() + 1; ++i) std::printf("ParamStr(%d)=%s\n", i, ParamStr(i).c_str());
    return 0;
  }
  return RunMainForm(ThrowingForm);
}
