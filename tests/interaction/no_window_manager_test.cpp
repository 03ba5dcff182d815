// Enter without a window manager, with real keys (XTest): nobody else
// maximises, so the window takes the whole screen itself and gets its stored
// bounds back on the second Enter, and the state it reports follows; the
// projection follows every size.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <string>

#include "support/probe.h"
#include "support/x_client.h"

namespace {

TEST(NoWindowManager, EnterMaximisesToTheScreenAndASecondEnterRestores) {
  auto* form = MakeForm<ProbeForm1>();
  form->Show();
  ASSERT_TRUE(Pump(3000, [&] { return WindowOf(*form)->Exposed(); }));
  const unsigned long id = XWindowOf(*form);
  xclient::Focus(id);
  xclient::Sync();
  Pump(100);
  const xclient::Rect stored{193, 169, 870, 500};
  ASSERT_EQ(xclient::ClientRect(id), stored);

  struct Step {
    const char* what;
    bool maximised;
    xclient::Rect bounds;
  };
  const Step steps[] = {{"first Enter", true, {0, 0, 1920, 1080}},
                        {"second Enter", false, stored},
                        {"third Enter", true, {0, 0, 1920, 1080}},
                        {"fourth Enter", false, stored}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    xclient::Tap("Return");
    xclient::Sync();
    EXPECT_TRUE(Pump(
        3000, [&] { return form->ClientWidth() == step.bounds.Width && form->ClientHeight() == step.bounds.Height; }))
        << form->ClientWidth() << "x" << form->ClientHeight();
    Pump(1100);  // past the X11 backend's second look at the state asked for
    EXPECT_EQ(xclient::ClientRect(id), step.bounds);
    EXPECT_EQ(form->FMaximized, step.maximised);
    EXPECT_EQ(WindowOf(*form)->State(), step.maximised ? WindowState::Maximized : WindowState::Normal);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], step.bounds.Width);
    EXPECT_EQ(viewport[3], step.bounds.Height);
  }
  delete form;
}

}  // namespace
