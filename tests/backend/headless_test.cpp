// What the headless backend does in a window manager's and an X server's
// place: sizes, states, exposes and focus as posted calls, frames read back
// with glReadPixels, message boxes answered on stderr.
#include <GL/gl.h>

#include <string>

#include "conformance.h"

namespace conformance {
namespace {

// Packs one pixel of the current context as 0xRRGGBB, so bytes 10, C0, 20 compare equal to the
// 0x10C020 given to Frame. The caller must have made the right context current. Y counts from the
// bottom row, as GL does.
unsigned PixelAt(int X, int Y) {
  unsigned char rgb[3] = {};
  glReadPixels(X, Y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
  return unsigned(rgb[0]) << 16 | unsigned(rgb[1]) << 8 | rgb[2];
}

TEST(Headless, ShowStatesGiveTheSizesOfTheBoundsOrTheScreenAndFramesOfThatSize) {
  auto t = MakeWindow({{30, 40, 400, 300, ""}, true, false});
  EXPECT_EQ(t->Window->ClientWidth(), 400);
  EXPECT_FALSE(t->Window->Visible());
  t->Events.At.Width = 420;  // the bounds as they are at the first show place the window
  t->Window->Show(SW_SHOWNORMAL);
  EXPECT_EQ(t->Events.Count(WM_PAINT), 0) << "the expose comes on a later pass";
  ASSERT_TRUE(Pump(1000, [&] { return t->Events.Count(WM_PAINT) == 1; }));
  ASSERT_NE(t->Events.Last(WM_SIZE), nullptr);
  EXPECT_EQ(t->Events.Last(WM_SIZE)->L, MAKELPARAM(420, 300));
  // The window sits at (30, 40) with no frame around the client area, so 50 - 30 = 20 and 45 - 40
  // = 5.
  EXPECT_EQ(t->Window->ScreenToClient({50, 45}).x, 20);
  EXPECT_EQ(t->Window->ScreenToClient({50, 45}).y, 5);

  // The rows run in order on one window and each starts from the state before it: minimising keeps
  // the maximised size, and restoring returns to 420 by 300, the bounds of the first show.
  struct Case {
    int Command;
    WindowState State;
    int Width, Height;
    bool Exposed;
  } cases[] = {
      {SW_SHOWMAXIMIZED, WindowState::Maximized, B().ScreenWidth(), B().ScreenHeight(), true},
      {SW_MINIMIZE, WindowState::Minimized, B().ScreenWidth(), B().ScreenHeight(), false},
      {SW_RESTORE, WindowState::Normal, 420, 300, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Command);
    t->Window->Show(c.Command);
    // The new state and size arrive as posted calls, so the loop has to run before they are
    // checked.
    Pump(30);
    EXPECT_EQ(t->Window->State(), c.State);
    EXPECT_EQ(t->Window->ClientWidth(), c.Width);
    EXPECT_EQ(t->Window->ClientHeight(), c.Height);
    EXPECT_EQ(t->Window->Exposed(), c.Exposed);
    // The context follows the new pbuffer: a frame fills the whole size.
    t->Frame(0x10C020);
    // The corner farthest from GL's origin is reached only when the frame covers the full new
    // size.
    EXPECT_EQ(PixelAt(c.Width - 1, c.Height - 1), 0x10C020u);
    GLint viewport[4] = {};
    glViewport(0, 0, c.Width, c.Height);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], c.Width);
  }
  // No Pump follows: hiding must take effect before Show returns.
  t->Window->Show(SW_HIDE);
  EXPECT_FALSE(t->Window->Visible());
  EXPECT_FALSE(t->Window->Exposed());
}

TEST(Headless, TwoWindowsKeepTheirOwnFramesAndPixelFormats) {
  auto a = MakeWindow({{0, 0, 200, 150, ""}});
  auto b = MakeWindow({{0, 0, 120, 90, ""}});
  ASSERT_TRUE(B().MakeCurrent(a->Window.get(), a->Context.get()));
  a->Frame(0xFF0000);
  ASSERT_TRUE(B().MakeCurrent(b->Window.get(), b->Context.get()));
  b->Frame(0x0000FF);
  // b was made current just above, and a swap is accepted only for the window whose context is
  // current.
  EXPECT_FALSE(B().SwapBuffers(*a->Window)) << "a's context is not current";
  ASSERT_TRUE(B().MakeCurrent(a->Window.get(), a->Context.get()));
  // The centre of a's 200 by 150 frame is still red after b drew blue, so the two do not share a
  // buffer.
  EXPECT_EQ(PixelAt(100, 75), 0xFF0000u);
  EXPECT_EQ(B().CurrentContext(), a->Context.get());
  EXPECT_FALSE(B().SetPixelFormat(*a->Window, PixelFormat{})) << "once per window";
  EXPECT_FALSE(B().SetPixelFormat(*a->Window, PixelFormat{.Stereo = true}));
  GLint depth = 0;
  glGetIntegerv(GL_DEPTH_BITS, &depth);
  EXPECT_GE(depth, 16);
  // a was made current again above, so this destroys the current window while b lives on; b must
  // not be made current in its place.
  a.reset();
  EXPECT_EQ(B().CurrentContext(), nullptr) << "a window going leaves none current";
}

TEST(Headless, MessageBoxesGoToStderrAndAnswerWithTheirFirstButton) {
  struct Case {
    UINT Type;
    int Answer;
  } cases[] = {{MB_OK, IDOK}, {MB_OKCANCEL | MB_ICONQUESTION, IDOK}, {MB_YESNO, IDYES}, {MB_YESNOCANCEL, IDYES}};
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    const int answer = B().MessageBox(nullptr, "Zażółć gęślą jaźń", "Pytanie", c.Type);
    // The capture ends before the checks, so that their own failure messages reach the real
    // stderr.
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, c.Answer) << c.Type;
    EXPECT_NE(written.find("Pytanie"), std::string::npos) << written;
    EXPECT_NE(written.find("Zażółć gęślą jaźń"), std::string::npos) << written;
  }
}

TEST(Headless, TheFirstShowOfAWindowTakesTheFocusFromTheOneThatHadIt) {
  struct Focus : Recorder {
    int Gained = 0, Lost = 0;
    void FocusChanged(bool In) override { ++(In ? Gained : Lost); }
  };
  // Declared before the windows that report to them, so the windows are destroyed first.
  Focus a, b;
  a.At = b.At = {0, 0, 100, 100, "focus"};
  auto wa = B().CreateWindow(a, a.At);
  auto wb = B().CreateWindow(b, b.At);
  wa->Show(SW_SHOWNORMAL);
  Pump(20);
  wb->Show(SW_SHOWNORMAL);
  Pump(20);
  EXPECT_EQ(a.Gained, 1);
  EXPECT_EQ(a.Lost, 1);
  EXPECT_EQ(b.Gained, 1);
  EXPECT_EQ(b.Lost, 0);
}

}  // namespace
}  // namespace conformance
