// A coasting view whose window leaves the screen, minimised through the
// window manager or unmapped by another client, turns on without drawing,
// and the frame that shows it again has it where a view that stayed on screen
// has turned to.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>

#include "support/probe.h"
#include "support/x_client.h"

namespace {

// Calls After once each frame is drawn, with the frame's context current.
class Recorder : public ProbeForm1 {
public:
  using ProbeForm1::ProbeForm1;
  using ProbeForm1::MakeContextCurrent;
  std::function<void()> After;
  bool ToldMinimized = false;  // the last WM_SIZE was a minimise's
  std::chrono::steady_clock::time_point LastMessage;
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_SIZE) ToldMinimized = Message.WParam == SIZE_MINIMIZED;
    LastMessage = std::chrono::steady_clock::now();
    ProbeForm1::WndProc(Message);
  }
  void RenderFrame() override {
    ProbeForm1::RenderFrame();
    if (After) After();
  }
};

Recorder* ShownForm(int left, int width, int height) {
  auto* form = MakeForm<Recorder>();
  form->Left = left;
  form->Top = 100;
  form->Width = width;
  form->Height = height;
  form->Show();
  return form;
}

std::array<float, 4> LightPosition(GLenum light) {
  std::array<float, 4> p{};
  glGetLightfv(light, GL_POSITION, p.data());
  return p;
}

struct Way {
  const char* name;
  void (*hide)(unsigned long window);
  void (*show)(unsigned long window);
  bool minimises;
};

const Way kWays[] = {
    {"minimised by the window manager", xclient::WmIconify, xclient::WmActivate, true},
    {"unmapped by another client", xclient::UnmapWindow, xclient::MapWindow, false},
};

TEST(OffScreenCoast, TurnsWithoutDrawingAndShowsWhereItTurnedTo) {
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.name);
    Recorder* view = ShownForm(50, 600, 400);
    Recorder* control = ShownForm(1200, 300, 250);  // stays on screen
    FormWindow* w = WindowOf(*view);
    ASSERT_TRUE(Pump(5000, [&] { return w->Exposed() && WindowOf(*control)->Exposed(); }));
    Pump(200);

    // Both coast alike from the same start, 1 degree a tick about y.
    for (Recorder* form : {view, control}) {
      form->FPhi = form->FTheta = 0;
      form->FMouseSpeedX = 10;
      form->FMouseSpeedY = 0;
      form->FTimer->SetEnabled(true);
    }
    view->Frames = 0;
    ASSERT_TRUE(Pump(2000, [&] { return view->Frames >= 5; }));

    way.hide(XWindowOf(*view));
    // A minimise's WM_SIZE draws its frame, as on Windows, and any message
    // draws the frame a tick owes (the window manager's answers to the hide:
    // a move, the focus), and they may come after the window has gone from
    // the screen: the count starts once they have come.
    using namespace std::chrono_literals;
    ASSERT_TRUE(Pump(3000, [&] {
      return !w->Exposed() && view->ToldMinimized == way.minimises &&
             std::chrono::steady_clock::now() - view->LastMessage > 300ms;
    })) << "the window stayed on screen";
    const int framesHidden = view->Frames;
    const float phiHidden = view->FPhi;
    const int controlFrames = control->Frames;
    Pump(1000);
    EXPECT_EQ(view->Frames, framesHidden) << "frames drawn while off screen";
    EXPECT_GT(control->Frames - controlFrames, 30) << "the control's ticks";
    EXPECT_NEAR(view->FPhi - phiHidden, control->Frames - controlFrames, 2.5) << "ticks turn it as on screen";

    // A resize now (while still off screen) lights the scene from the camera
    // of the last tick, as when every tick drew: the owed frame comes first.
    view->ApplyProjection();
    EXPECT_EQ(view->Frames, framesHidden + 1) << "the owed frame, once";
    const auto lit = LightPosition(GL_LIGHT2);
    view->RenderFrame();
    view->SetupLighting();
    EXPECT_EQ(LightPosition(GL_LIGHT2), lit);

    // The first frame on screen again shows the angle the control has now.
    bool shown = false;
    float phi = 0, controlPhi = 0;
    std::array<float, 16> m{};
    view->After = [&] {
      if (shown || !w->Exposed()) return;
      shown = true;
      phi = view->FPhi;
      controlPhi = control->FPhi;
      m = GetMatrix(GL_MODELVIEW_MATRIX);
    };
    way.show(XWindowOf(*view));
    EXPECT_TRUE(Pump(3000, [&] { return shown; })) << "no frame once back on screen";
    view->After = nullptr;
    EXPECT_NEAR(phi, controlPhi, 2.5) << "degrees apart, a degree a tick";
    const double rad = phi * M_PI / 180;
    EXPECT_NEAR(m[0], std::cos(rad), 1e-5);
    EXPECT_NEAR(m[8], std::sin(rad), 1e-5);
    // Back on screen every tick draws again.
    const int back = view->Frames;
    Pump(300);
    EXPECT_GT(view->Frames - back, 10);

    delete control;
    delete view;
  }
}

}  // namespace
