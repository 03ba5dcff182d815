// A view that asks for a context no driver has (9.9 core): its set-up fails,
// and the program runs on without one.
#include <orvane/platform/entry.h>
#include <orvane/view/Orvane.h>

using namespace orvane::platform;

class TUnmetView : public TOrvane {
public:
  using TOrvane::TOrvane;

protected:
  void ChooseContext(TContextRequest& Request) override {
    Request.MajorVersion = 9;
    Request.MinorVersion = 9;
    Request.Profile = cpCore;
  }
  void Construct() override {
    TOrvane::Construct();
    SetCaption("Unmet context");
  }
  void DrawScene() override {}
};

TUnmetView* View = nullptr;

int WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return RunMainForm(View); }
