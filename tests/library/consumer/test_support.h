// What the in-process tests share: a view that counts its frames and draws a
// scene it is given, placed where the test wants it, and a loop pump.
#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include <orvane/view/Orvane.h>

#include "glx_calls.h"
#include "qt_loop.h"
#include "support/x_client.h"

using namespace orvane::platform;

// Handles messages for up to `ms` milliseconds, until `done` holds.
inline bool Pump(int ms, const std::function<bool()>& done = {}) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    Application->ProcessMessages();
    if (done && done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  Application->ProcessMessages();
  return done ? done() : true;
}

inline bool DisplayWithoutGl() { return std::getenv("QT_XCB_GL_INTEGRATION") != nullptr; }

struct Placement {
  int Left = 0, Top = 0, Width = 320, Height = 240;
};

// A view at the placement given to MakeView, with a caption of its own (the X
// window is found by it), counting its frames. Scene draws the scene.
class TTestView : public TOrvane {
public:
  explicit TTestView(TComponent* AOwner) : TOrvane(AOwner) {
    Left = NextPlacement.Left;
    Top = NextPlacement.Top;
    Width = NextPlacement.Width;
    Height = NextPlacement.Height;
  }
  ~TTestView() override { Destroyed.insert(Serial); }

  inline static Placement NextPlacement;
  inline static std::set<int> Destroyed;  // serials of the views destroyed so far
  inline static int Serials = 0;
  const int Serial = ++Serials;

  int Frames = 0;
  std::function<void()> Scene;
  void RenderFrame() override {
    ++Frames;
    TOrvane::RenderFrame();
  }

  using TOrvane::FDragPhi;
  using TOrvane::FPhi;
  using TOrvane::FR;
  using TOrvane::FTimer;

  // The X window, once the view has been shown.
  unsigned long XWindow() const { return xclient::FindWindow(Caption()); }

protected:
  void DrawScene() override {
    if (Scene) Scene();
  }
};

// Creates a view through the application, as a program does, at the
// placement, captioned Title, in the background colour.
inline TTestView* MakeView(const std::string& title, Placement at = {}, TColor background = clBlack) {
  TTestView::NextPlacement = at;
  TTestView* view = nullptr;
  Application->CreateForm(view);
  view->SetCaption(title);
  view->SetKolorTla(background);
  return view;
}

// Shows the view and waits until the X server shows a frame of it; its X
// window, or 0.
inline unsigned long ShowView(TTestView& view) {
  view.Show();
  unsigned long window = 0;
  Pump(5000, [&] { return (window = view.XWindow()) != 0 && GlxCallCount(GlxSwapBuffers, window) > 0; });
  Pump(50);
  return window;
}

// Waits for the X server to show the colour all over the window.
inline bool ShowsColour(unsigned long window, xclient::Pixel colour, int ms = 2000) {
  xclient::Image image;
  return Pump(ms, [&] { return xclient::Grab(window, image) && image.All(colour); });
}

// Client point (x, y) of the window on the screen.
inline void PointerTo(unsigned long window, int x, int y) {
  int ox, oy;
  xclient::Origin(window, ox, oy);
  xclient::MoveTo(ox + x, oy + y);
}
