/*
 * Builds a plain form that, as an environment variable chooses, throws from its construction or
 * once from its window procedure.
 */
#include <cstdlib>
#include <string>
#include <utility>

#include "demo/Unit1.h"

TForm1* Form1 = nullptr;

namespace {

std::string Mode() {
  const char* mode = std::getenv("ORVANE_TEST_THROW");
  return mode ? mode : "";
}

}  // namespace

void TForm1::Construct() {
  TOrvane::Construct();
  SetCaption("Throwing form");
  if (Mode() == "exception") throw Exception("Błąd w konstrukcji formularza");
  if (Mode() == "other") throw 42;
}

void TForm1::WndProc(TMessage& Message) {
  static bool thrown = false;
  // The exchange stands last, so paints that fail the other checks do not use up the single throw.
  if (Message.Msg == WM_PAINT && Visible() && Mode() == "loop" && !std::exchange(thrown, true))
    throw Exception("Błąd w pętli komunikatów");
  TOrvane::WndProc(Message);
}
