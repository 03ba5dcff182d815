// The demo: a white wire-frame sphere under four coloured lights, with keys for
// the eight lights, smoothing, blending, fog, the room, texturing and the
// ambient light.
#pragma once

#include <orvane/view/Orvane.h>

using namespace orvane::platform;

class TForm1 : public TOrvane {
public:
  explicit TForm1(TComponent* AOwner) : TOrvane(AOwner) {}

  static const TFormResource<TForm1> Resource;

protected:
  void Construct() override;
  void DrawScene() override;
  void SetupLights() override;

  void DrawWireSphere(float Radius);
  void SetupLight1();
  void SetupLights2And3();
  void SetupLight4();

  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
};

extern TForm1* Form1;
