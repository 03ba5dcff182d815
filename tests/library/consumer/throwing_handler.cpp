// The README's smallest view, with a key handler that throws: X throws an
// Exception, S a std::exception, I an int. WinMain catches nothing; the
// entry's main() must.
#include <GL/gl.h>
#include <orvane/platform/entry.h>
#include <orvane/view/Orvane.h>

#include <stdexcept>

using namespace orvane::platform;

class TMyView : public TOrvane {
public:
  using TOrvane::TOrvane;

protected:
  void DrawScene() override {
    glBegin(GL_TRIANGLES);
    glColor3f(1, 0, 0);
    glVertex3f(-1, -1, 0);
    glColor3f(0, 1, 0);
    glVertex3f(1, -1, 0);
    glColor3f(0, 0, 1);
    glVertex3f(0, 1, 0);
    glEnd();
  }
};

TMyView* View = nullptr;

int WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  Application->Initialize();
  Application->CreateForm(View);
  View->SetCaption("Throwing view");
  View->KeyPreview = true;
  View->OnKeyDown = [](TObject*, WORD& Key, TShiftState) {
    if (Key == 'X') throw Exception("Błąd w obsłudze klawisza");
    if (Key == 'S') throw std::runtime_error("standard exception");
    if (Key == 'I') throw 7;
  };
  Application->Run();
  return 0;
}
