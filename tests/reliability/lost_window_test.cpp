// Another client destroys the form's window while the program draws: the
// frames the program begins before it hears of it must stay harmless.
#include <gtest/gtest.h>

#include <fstream>

#include "support/posted_quit.h"
#include "support/probe.h"
#include "support/x_client.h"

namespace {

long ResidentMiB() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return resident * 4096 / (1024 * 1024);
}

TEST(LostWindow, FramesDrawnBeforeTheDestroyIsHeardOfStayHarmless) {
  auto* form = MakeForm<ProbeForm1>();
  FormWindow* window = WindowOf(*form);
  form->Show();
  ASSERT_TRUE(Pump(5000, [&] { return window->Exposed(); }));
  Pump(100);
  const long before = ResidentMiB();

  xclient::DestroyWindow(XWindowOf(window));
  // No event is handled in between: the program still believes in its window,
  // and Mesa asks the server for the window's size, in vain, on each frame.
  for (int i = 0; i < 5; ++i) form->RenderFrame();
  glFinish();
  EXPECT_LT(ResidentMiB() - before, 100) << "frames into the destroyed window allocated without bound";

  // The window is given up here, so its destroy notice, handled below, is
  // no longer news of the main window.
  delete form;
  ConsumeQuitMessage();
  Pump(200);
}

}  // namespace
