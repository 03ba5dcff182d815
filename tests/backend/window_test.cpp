// Windows, pixel formats, contexts and swaps through the Backend interface:
// what exists when, what the X server shows, what GL reads back.
#include <GL/gl.h>

#include "conformance.h"
#include "support/x_client.h"

namespace conformance {
namespace {

// One window is taken through its stages in order, and each check rests on the stage before: the
// object alone, the native window once a format is set, the context, the context made current,
// then shown.
TEST(Window, GetsItsNativeWindowWithTheFormatAndDrawsWhatGlReadsBack) {
  Recorder events;
  // WaitForWindow finds the window on the server by title alone, so the process id keeps this
  // run's title apart from another's. The Polish letters make the lookup depend on correct UTF-8.
  const std::string title = "Zażółć gęślą jaźń " + std::to_string(getpid());
  events.At = {120, 90, 320, 240, title};
  std::unique_ptr<FormWindow> w = B().CreateWindow(events, events.At);
  EXPECT_EQ(w->ClientWidth(), 0) << "no native window yet";
  EXPECT_FALSE(w->Visible());
  EXPECT_FALSE(w->Exposed());
  EXPECT_EQ(w->State(), WindowState::Normal);
  ASSERT_TRUE(B().OffersOpenGL());
  ASSERT_TRUE(B().SetPixelFormat(*w, PixelFormat{}));
  EXPECT_FALSE(B().SetPixelFormat(*w, PixelFormat{})) << "a format is set once";
  EXPECT_EQ(w->ClientWidth(), 320) << "without a window manager the client takes the outer bounds";
  EXPECT_EQ(w->ClientHeight(), 240);

  std::unique_ptr<GlContext> context = B().CreateContext(*w);
  ASSERT_TRUE(context);
  // Naming a window with a null context is refused, unlike the call with two nulls at the end,
  // which releases the current context and succeeds.
  EXPECT_FALSE(B().MakeCurrent(w.get(), nullptr)) << "a window without a context";
  EXPECT_EQ(B().CurrentContext(), nullptr);
  ASSERT_TRUE(B().MakeCurrent(w.get(), context.get()));
  EXPECT_EQ(B().CurrentContext(), context.get());

  // RGB 8-8-8 without alpha, at least the depth asked, double-buffered.
  const auto get = [](GLenum what) {
    // glGetIntegerv leaves its target alone when it fails, so starting at -1 keeps a failed query
    // from passing as the 0 expected for alpha and stencil.
    GLint v = -1;
    glGetIntegerv(what, &v);
    return v;
  };
  EXPECT_EQ(get(GL_RED_BITS), 8);
  EXPECT_EQ(get(GL_GREEN_BITS), 8);
  EXPECT_EQ(get(GL_BLUE_BITS), 8);
  EXPECT_EQ(get(GL_ALPHA_BITS), 0);
  // A format may carry more depth than asked, 24 bits for instance, so this is a lower bound where
  // the colour sizes are exact.
  EXPECT_GE(get(GL_DEPTH_BITS), 16);
  EXPECT_EQ(get(GL_STENCIL_BITS), 0);
  GLboolean doubleBuffer = GL_FALSE;
  glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffer);
  EXPECT_TRUE(doubleBuffer);

  // Drawn while hidden: the back buffer holds it, and nothing is presented.
  const long swaps = Swaps();
  glViewport(0, 0, 320, 240);
  glClearColor(1, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  glFlush();
  unsigned char rgb[3] = {};
  // The pixel is read before SwapBuffers is called, since GL leaves the back buffer's contents
  // undefined after a real swap.
  glReadBuffer(GL_BACK);
  glReadPixels(160, 120, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
  EXPECT_EQ(rgb[0], 255);
  EXPECT_EQ(rgb[1], 0);
  B().SwapBuffers(*w);
  EXPECT_EQ(Swaps(), swaps) << "a hidden window presents nothing";

  // Shown: painted, and a swap puts the frame on screen.
  w->Show(SW_SHOWNORMAL);
  EXPECT_TRUE(w->Visible());
  // Visible() follows the call at once, but the map and the first paint arrive as events, so the
  // loop has to run before the server is asked anything.
  ASSERT_TRUE(Pump(5000, [&] { return w->Exposed() && events.Count(WM_PAINT) > 0; }));
  const unsigned long xid = xclient::WaitForWindow(title, 3000);
  ASSERT_NE(xid, 0u) << "the UTF-8 title is the window's _NET_WM_NAME";
  EXPECT_EQ(xclient::Depth(xid), 24) << "no alpha channel: no ARGB visual";
  // Green this time, so the pixel read from the screen cannot be the red drawn while the window
  // was hidden.
  glClearColor(0, 1, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  glFlush();
  B().SwapBuffers(*w);
  EXPECT_EQ(Swaps(), swaps + 1);
  Pump(50);
  EXPECT_EQ(xclient::PixelAt(xid, 160, 120), 0x00FF00u);

  w->SetTitle("Ćma nad łąką");
  Pump(50);
  EXPECT_EQ(xclient::Title(xid), "Ćma nad łąką");

  EXPECT_TRUE(B().MakeCurrent(nullptr, nullptr));
  EXPECT_EQ(B().CurrentContext(), nullptr);
  B().SwapBuffers(*w);
  EXPECT_EQ(Swaps(), swaps + 1) << "no context current: nothing to present";
}

TEST(Window, HidesShowsAndPaintsAgainWithoutAWindowManager) {
  auto t = MakeWindow();
  ASSERT_TRUE(xclient::Viewable(t->Xid));
  t->Window->Show(SW_HIDE);
  EXPECT_FALSE(t->Window->Visible());
  // Visible() has already changed, while Exposed() and the server's own view change only as the
  // loop handles the unmap.
  ASSERT_TRUE(Pump(2000, [&] { return !t->Window->Exposed() && !xclient::Viewable(t->Xid); }));
  const long swaps = Swaps();
  t->Frame(0xFF0000);
  EXPECT_EQ(Swaps(), swaps) << "unmapped: nothing presented";
  // Counted before the window is shown again, so that paints from the first showing cannot satisfy
  // the wait below.
  const int paints = t->Events.Count(WM_PAINT);
  t->Window->Show(SW_SHOW);
  EXPECT_TRUE(t->Window->Visible());
  ASSERT_TRUE(Pump(2000, [&] { return t->Window->Exposed() && t->Events.Count(WM_PAINT) > paints; }));
  EXPECT_TRUE(xclient::Viewable(t->Xid));
  // Another client's expose asks for a paint.
  const int before = t->Events.Count(WM_PAINT);
  xclient::ExposeWindow(t->Xid);
  EXPECT_TRUE(Pump(2000, [&] { return t->Events.Count(WM_PAINT) > before; }));
}

// Nothing else maximises a window without a window manager: the window takes
// the whole screen itself, the state asked for holds past the wait for it, and
// a restore gives the bounds back.
TEST(Window, WithoutAWindowManagerTheWindowMaximisesItself) {
  auto t = MakeWindow();
  // Taken from the server before anything changes; the restore at the end must bring back exactly
  // this rectangle.
  const xclient::Rect normal = xclient::ClientRect(t->Xid);
  t->Window->Show(SW_SHOWMAXIMIZED);
  EXPECT_EQ(t->Window->State(), WindowState::Maximized) << "asked for";
  const xclient::Rect screen{0, 0, B().ScreenWidth(), B().ScreenHeight()};
  EXPECT_TRUE(Pump(2000, [&] { return t->Window->ClientWidth() == screen.Width; }));
  // The width is already right here. Pumping on for 1.2 s catches a state that would fall back to
  // Normal when no window manager confirms it.
  Pump(1200);
  EXPECT_EQ(t->Window->State(), WindowState::Maximized) << "past the wait";
  EXPECT_EQ(xclient::ClientRect(t->Xid), screen);
  EXPECT_EQ(std::pair(t->Window->ClientWidth(), t->Window->ClientHeight()), std::pair(screen.Width, screen.Height));
  // Only the last WM_SIZE counts, as sizes reported earlier, such as the one from the first
  // showing, carry another state.
  const Message* size = t->Events.Last(WM_SIZE);
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(size->W, WPARAM(SIZE_MAXIMIZED));
  EXPECT_TRUE(t->Events.Only({WM_SYSCOMMAND}).empty()) << "nothing but the program changed the state";

  t->Window->Show(SW_RESTORE);
  EXPECT_TRUE(Pump(2000, [&] { return t->Window->ClientWidth() == normal.Width; }));
  Pump(1200);
  EXPECT_EQ(t->Window->State(), WindowState::Normal);
  EXPECT_EQ(xclient::ClientRect(t->Xid), normal);
  EXPECT_TRUE(t->Events.Only({WM_SYSCOMMAND}).empty());
}

TEST(Window, ScreenToClientAndTheScreen) {
  auto t = MakeWindow({{200, 150, 300, 200, ""}});
  // The origin comes from the server rather than from the 200, 150 asked for, so the test checks
  // the conversion and not the placement.
  const xclient::Rect client = xclient::ClientRect(t->Xid);
  const POINT p = t->Window->ScreenToClient({client.X + 5, client.Y + 7});
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, 7);
  // Points left of or above the client area are not clamped: with the origin at 200, 150 the
  // screen point 170, 110 gives -30, -40.
  const POINT outside = t->Window->ScreenToClient({client.X - 30, client.Y - 40});
  EXPECT_EQ(outside.x, -30);
  EXPECT_EQ(outside.y, -40);
  // These sizes are fixed, so the test passes only on a 1920x1080 screen.
  EXPECT_EQ(B().ScreenWidth(), 1920);
  EXPECT_EQ(B().ScreenHeight(), 1080);
  EXPECT_FALSE(B().ApplicationName().empty());
}

TEST(Window, TwoWindowsDrawEachWithItsOwnContext) {
  // The windows span x 50 to 250 and 400 to 600, so neither covers the other and both centre
  // pixels can be read from the server.
  auto a = MakeWindow({{50, 50, 200, 150, ""}});
  auto b = MakeWindow({{400, 50, 200, 150, ""}});
  ASSERT_TRUE(B().MakeCurrent(a->Window.get(), a->Context.get()));
  a->Frame(0xFF0000);
  ASSERT_TRUE(B().MakeCurrent(b->Window.get(), b->Context.get()));
  b->Frame(0x0000FF);
  const long swaps = Swaps();
  // b's context was made current last, so this swap names a window that does not match it and must
  // not be counted.
  B().SwapBuffers(*a->Window);
  EXPECT_EQ(Swaps(), swaps) << "a's context is not current: nothing to present there";
  Pump(50);
  EXPECT_EQ(xclient::PixelAt(a->Xid, 100, 75), 0xFF0000u);
  EXPECT_EQ(xclient::PixelAt(b->Xid, 100, 75), 0x0000FFu);
  // A window destroyed while its context is current leaves none current.
  b->Window.reset();
  // Only b's window was reset, not b's context; losing the window is enough to end its being
  // current.
  EXPECT_EQ(B().CurrentContext(), nullptr);
}

}  // namespace
}  // namespace conformance
