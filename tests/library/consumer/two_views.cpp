// A program with two views, as its user would write it: the main one red,
// the other green. D in the main view deletes the other; Esc in the other
// closes it (which frees it on the next pass of the loop, so its pointer is
// dropped first); Esc in the main one ends the program.
#include <orvane/platform/entry.h>
#include <orvane/view/Orvane.h>

using namespace orvane::platform;

// Side by side: the bounds are read when the window is created.
int NextLeft = 0;

class TPlainView : public TOrvane {
public:
  explicit TPlainView(TComponent* AOwner) : TOrvane(AOwner) {
    Left = NextLeft;
    NextLeft += 400;
  }

protected:
  void DrawScene() override {}
};

TPlainView* MainView = nullptr;
TPlainView* OtherView = nullptr;

int WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  Application->Initialize();
  Application->CreateForm(MainView);
  MainView->SetKolorTla(0x0000FF);
  MainView->SetCaption("Main view");
  MainView->KeyPreview = true;
  MainView->OnKeyDown = [](TObject*, WORD& Key, TShiftState) {
    if (Key == 'D' && OtherView) {
      delete OtherView;
      OtherView = nullptr;
    }
  };
  Application->CreateForm(OtherView);
  OtherView->SetKolorTla(0x00FF00);
  OtherView->SetCaption("Other view");
  OtherView->OnClose = [](TObject*, TCloseAction&) { OtherView = nullptr; };
  OtherView->Show();
  Application->Run();
  return 0;
}
