// The program that include_order_before.cpp and include_order_after.cpp build
// after their includes: Xlib's, GLX's and the layer's names side by side, a
// view and a form, and classes of the program's own named Exception and String
// in the global namespace. It takes the layer's names one by one (a
// using-directive would make those two ambiguous) and writes Screen, which
// Xlib has too, in full. Exits 0 when all of it works together, else names
// what did not on standard error and exits 1.
#pragma once

#include <cstdio>
#include <cstring>

// The program's own.
class Exception {
public:
  explicit Exception(const char* Text) : FText(Text) {}
  const char* Text() const { return FText; }

private:
  const char* FText;
};

class String {
public:
  explicit String(const char* Text) : FText(Text) {}
  std::size_t Length() const { return std::strlen(FText); }

private:
  const char* FText;
};

using orvane::platform::Application;
using orvane::platform::TForm;

namespace {

class TPlainView : public TOrvane {
public:
  using TOrvane::TOrvane;

protected:
  void DrawScene() override {}
};

int Failures = 0;

void Check(bool Holds, const char* What) {
  if (Holds) return;
  std::fprintf(stderr, "%s: %s\n", kIncludeOrder, What);
  ++Failures;
}

}  // namespace

int WinMain(orvane::platform::HINSTANCE, orvane::platform::HINSTANCE, orvane::platform::LPSTR, int) {
  Application->Initialize();
  TPlainView* view = nullptr;
  Application->CreateForm(view);
  TForm* form = nullptr;
  Application->CreateForm(form);
  Check(view->HasRenderingContext(), "the view has no rendering context");
  Check(glXGetCurrentContext() != nullptr, "GLX tells no current context");
  Check(form->GetHandle() != nullptr, "the form has no window");
  Check(orvane::platform::ShowWindow(form->GetHandle(), orvane::platform::SW_HIDE) == FALSE,
        "a hidden form was visible");

  Display* display = XOpenDisplay(nullptr);
  Check(display != nullptr, "Xlib opens no display");
  if (display) {
    int errorBase = 0, eventBase = 0;
    const Bool glx = glXQueryExtension(display, &errorBase, &eventBase);
    Check(glx == True, "the display has no GLX");
    Screen* screen = DefaultScreenOfDisplay(display);
    Check(WidthOfScreen(screen) == orvane::platform::Screen->Width(), "Xlib's and the layer's screens differ");
    XCloseDisplay(display);
  }

  try {
    throw Exception("own");
  } catch (const orvane::platform::Exception&) {
    Check(false, "the program's Exception was caught as the layer's");
  } catch (const Exception& E) {
    Check(std::strcmp(E.Text(), "own") == 0, "the program's Exception lost its text");
  }
  try {
    throw orvane::platform::Exception("layer");
  } catch (const Exception&) {
    Check(false, "the layer's Exception was caught as the program's");
  } catch (const orvane::platform::Exception& E) {
    Check(E.Message() == "layer", "the layer's Exception lost its text");
  }
  const String own("own");
  const orvane::platform::String layers = orvane::platform::FloatToStr(0.5);
  Check(own.Length() == 3 && layers == "0.5", "the two String types mixed up");
  return Failures == 0 ? 0 : 1;
}
