// A stand-in for the demo form, for building the program's entry around a form
// that throws. ORVANE_TEST_THROW picks what and where:
//   exception  an Exception from the form's construction
//   other      an int from the form's construction
//   loop       an Exception from the first paint of the shown window (once)
#pragma once

#include "view/Orvane.h"

using namespace orvane::platform;

class TForm1 : public TOrvane {
public:
  explicit TForm1(TComponent* AOwner) : TOrvane(AOwner) {}

protected:
  void Construct() override;
  void DrawScene() override {}
  void WndProc(TMessage& Message) override;
};

extern TForm1* Form1;
