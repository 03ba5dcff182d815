// The demo form as a native Wayland client of weston with its desktop shell,
// which leaves the window's decorations to Qt. Qt then draws each frame into a
// buffer of its own, made when the context is made current and made anew on
// each resize, and puts it inside the decorations at the swap.
//
// Runs under tests/wayland-session twice: headless (no X server), and nested
// in an Xvfb (DISPLAY and WAYLAND_DISPLAY both set, as on a GNOME session).
// The frame in question is read back as drawn, just before its swap, and when
// nested also from what weston shows. Keys go to the form as Qt events.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QThread>
#include <cstdlib>
#include <functional>
#include <optional>

#include "interaction/qt_input.h"
#include "support/qt_probe.h"
#include "wayland/compositor_picture.h"

namespace {

const bool kNested = std::getenv("DISPLAY") != nullptr;

// A background found nowhere else on weston's desktop: r 0x10, g 0x30, b 0x60.
constexpr TColor kBackground = 0x00603010;
constexpr QRgb kBackgroundRgb = 0xFF103060;

// The client area as weston shows it once it shows a frame of `client` size;
// none when it does not within 3 s.
std::optional<Frame> ShownFrame(QSize client) {
  QElapsedTimer clock;
  clock.start();
  QRect last;
  while (clock.elapsed() < 3000) {
    const QImage picture = CompositorPicture();
    const QRect area = AreaOf(picture, kBackgroundRgb);
    if (area.size() == client) {
      // Once more, in case weston was half-way through its repaint.
      const QImage again = CompositorPicture();
      if (AreaOf(again, kBackgroundRgb) == area) return FrameOf(again, area);
    }
    last = area;
    QThread::msleep(20);
  }
  std::printf("weston shows a client area of %dx%d at (%d, %d)\n", last.width(), last.height(), last.x(), last.y());
  return std::nullopt;
}

// The client area, as the current frame has drawn it so far.
Frame DrawnFrame(QSize client) {
  Frame f{client.width(), client.height(), {}};
  f.Pixels.resize(size_t(f.Width) * f.Height * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, f.Width, f.Height, GL_RGB, GL_UNSIGNED_BYTE, f.Pixels.data());
  return f;
}

// The demo form that reads back a frame it presents, when asked to.
class PicturedForm : public ProbeForm1 {
public:
  using ProbeForm1::ProbeForm1;

  // The next frame presented at a client size that `when` accepts is read back.
  void PictureNextFrame(std::function<bool(QSize)> when = [](QSize) { return true; }) {
    FWhen = std::move(when);
    Shown.reset();
    Pictured = false;
  }
  bool PictureShown = true;  // also as weston shows it, when nested
  bool Pictured = false;
  QSize PictureClient;         // the client size the frame was drawn at
  Frame Drawn;                 // as drawn
  std::optional<Frame> Shown;  // as weston shows it (nested only); none when it does not
  int FramesShown = 0;

  void RenderFrame() override {
    ProbeForm1::RenderFrame();
    if (!QtWindowOf(*this)->isExposed()) return;
    ++FramesShown;
    if (!Wanted()) return;
    FWhen = nullptr;
    PictureClient = Client();
    if (kNested && PictureShown) Shown = ShownFrame(PictureClient);
    Pictured = true;
  }

protected:
  void DrawScene() override {
    ProbeForm1::DrawScene();
    if (Wanted()) Drawn = DrawnFrame(Client());
  }

private:
  QSize Client() const { return {ClientWidth(), ClientHeight()}; }
  bool Wanted() { return FWhen && QtWindowOf(*this)->isExposed() && FWhen(Client()); }

  std::function<bool(QSize)> FWhen;
};

class WaylandView : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), "wayland");
    form = MakeForm<PicturedForm>();
    w = QtWindowOf(*form);
    form->SetKolorTla(kBackground);
  }
  void TearDown() override { delete form; }

  // Waits for the frame asked for and checks it as drawn and, when nested,
  // as weston shows it.
  void ExpectSphere(const std::string& what) {
    ASSERT_TRUE(Pump(5000, [&] { return form->Pictured; })) << what << ": no such frame presented";
    ExpectSphereIn(form->Drawn, what + " (drawn)");
    if (!kNested || !form->PictureShown) return;
    ASSERT_TRUE(form->Shown) << what << ": weston never showed the frame at its size";
    ExpectSphereIn(*form->Shown, what + " (shown)");
  }

  // The frame has the size of the client area it was drawn at, and the demo's
  // sphere in it is round, centred and of the size that its width gives.
  void ExpectSphereIn(const Frame& frame, const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(QSize(frame.Width, frame.Height), form->PictureClient);
    const Box box = ForegroundBox(frame, RgbOf(kBackgroundRgb));
    ASSERT_FALSE(box.Empty()) << "no sphere";
    const double predicted = PredictedSphereRadius(frame.Width);
    std::printf("%s: %dx%d, radius predicted %.1f, measured %.1f x %.1f, centre (%.1f, %.1f)\n", what.c_str(),
                frame.Width, frame.Height, predicted, box.HalfWidth(), box.HalfHeight(), box.CentreX(), box.CentreY());
    EXPECT_NEAR(box.CentreX(), frame.Width / 2.0, 1.0);
    EXPECT_NEAR(box.CentreY(), frame.Height / 2.0, 1.0);
    EXPECT_NEAR(box.HalfWidth(), predicted, 1.5 + 0.006 * predicted);
    EXPECT_NEAR(box.HalfHeight(), predicted, 1.5 + 0.006 * predicted);
  }

  PicturedForm* form = nullptr;
  QWindow* w = nullptr;
};

TEST_F(WaylandView, FirstFrameShownHasTheSphereInsideQtsDecorations) {
  form->PictureNextFrame();
  form->Show();
  ExpectSphere("first frame shown");
  EXPECT_FALSE(w->frameMargins().isNull()) << "Qt drew no decorations: the path under test was not taken";
}

// Resizes made by the program and by the compositor (maximised by Enter), a
// hide with frames drawn while hidden, and 100 frames after each: the first
// frame at each new size has the sphere at that size, nothing crashes, and the
// view's context stays current on its window throughout.
TEST_F(WaylandView, SurvivesResizesHidingAndHundredsOfFrames) {
  form->Show();
  ASSERT_TRUE(Pump(5000, [&] { return form->FramesShown > 0; })) << "never shown";
  QOpenGLContext* context = QOpenGLContext::currentContext();
  ASSERT_NE(context, nullptr);
  // weston keeps a window's top left corner when it resizes itself, and a
  // window placed by weston fits its output: so does any size up to this one.
  const QSize first = w->size();

  const auto resizeTo = [this](QSize size) {
    return [this, size] {
      form->PictureNextFrame([size](QSize client) { return client == size; });
      w->resize(size);
    };
  };
  const auto toggleMaximised = [this] {
    const QSize before(form->ClientWidth(), form->ClientHeight());
    form->PictureNextFrame([before](QSize client) { return client != before; });
    input::Tap(w, {Qt::Key_Return, 36});
  };
  const auto hideDrawShow = [this] {
    w->hide();
    Pump(100);
    for (int i = 0; i < 10; ++i) form->RenderFrame();
    form->PictureNextFrame();
    form->Show();
  };
  // Qt 6.4 does not tell weston again that a window shown once more is opaque
  // (it keeps the opaque region it sent for the window's first surface), so
  // weston blends the frame's transparent background with the desktop there:
  // that step is checked as drawn only.
  const struct {
    const char* what;
    std::function<void()> act;
    bool checkShown = true;
  } steps[] = {
      {"smaller, by the program", resizeTo({600, 400})},
      {"back to the first size, by the program", resizeTo(first)},
      {"maximised by Enter", toggleMaximised},
      {"restored by Enter", toggleMaximised},
      {"hidden, drawn, shown again", hideDrawShow, false},
  };
  for (const auto& step : steps) {
    form->PictureShown = step.checkShown;
    step.act();
    ExpectSphere(step.what);
    for (int i = 0; i < 100; ++i) {
      form->RenderFrame();
      if (i % 10 == 0) Pump(1);
    }
    form->PictureNextFrame();
    form->RenderFrame();
    ExpectSphere(std::string(step.what) + ", 100 frames later");
    EXPECT_EQ(QOpenGLContext::currentContext(), context);
    EXPECT_EQ(context->surface(), w);
  }
}

// Two views on Wayland: each draws with its own context, and a frame of one
// leaves the other's context current only until that one draws again.
TEST_F(WaylandView, TwoViewsEachDrawWithTheirOwnContext) {
  PicturedForm* second = MakeForm<PicturedForm>();
  QOpenGLContext* secondContext = QOpenGLContext::currentContext();
  ASSERT_NE(secondContext, nullptr);
  ASSERT_EQ(secondContext->surface(), QtWindowOf(*second));

  form->Show();
  Pump(500);
  w->resize(500, 300);
  Pump(500);
  form->PictureNextFrame();
  for (int i = 0; i < 10; ++i) form->RenderFrame();
  ASSERT_NE(QOpenGLContext::currentContext(), secondContext);
  EXPECT_EQ(QOpenGLContext::currentContext()->surface(), w);
  ExpectSphere("the first view, after the second was created");
  second->RenderFrame();
  EXPECT_EQ(QOpenGLContext::currentContext(), secondContext);
  delete second;
}

// Real keys through weston (nested: xdotool into its output window, weston's
// keymap, Qt's wayland plugin): the characters of a sentence with accents come
// back through OnKeyPress (dead keys too), each after a key-down with a code.
TEST_F(WaylandView, ATypedSentenceWithAccentsComesBackThroughOnKeyPress) {
  if (!kNested) GTEST_SKIP() << "headless weston takes no input";
  std::u16string typed;
  std::vector<WPARAM> downs;
  form->KeyPreview = true;
  form->OnKeyPress = [&](TObject*, WideChar& key) { typed += key; };
  form->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { downs.push_back(key); };
  form->Show();
  ASSERT_TRUE(Pump(5000, [&] { return form->FramesShown > 0; })) << "never shown";
  const std::optional<Frame> shown = ShownFrame(QSize(form->ClientWidth(), form->ClientHeight()));
  ASSERT_TRUE(shown);
  const QRect area = AreaOf(CompositorPicture(), kBackgroundRgb);
  const QPoint at = area.center();
  ASSERT_EQ(
      std::system(("xdotool mousemove " + std::to_string(at.x()) + " " + std::to_string(at.y()) + " click 1").c_str()),
      0);
  ASSERT_TRUE(Pump(3000, [&] { return w->isActive(); })) << "weston gave the window no keyboard focus";
  // weston follows the X server's layout; each key is one the French layout
  // has (xdotool's spare key codes for others do not reach weston's keymap
  // in time), the accents it lacks made with its dead keys.
  ASSERT_EQ(std::system("setxkbmap -layout fr"), 0);
  Pump(500);
  const char* sentence = "Noël à la fenêtre, ça coûte 5 €";
  const std::u16string expected = u"Noël à la fenêtre, ça coûte 5 €";
  const char* keys =
      "N o dead_diaeresis e l space agrave space l a space f e n dead_circumflex e t r e comma space ccedilla a "
      "space c o dead_circumflex u t e space 5 space EuroSign";
  ASSERT_EQ(std::system((std::string("xdotool key --delay 60 ") + keys + " &").c_str()), 0);
  Pump(20000, [&] { return typed.size() >= expected.size(); });
  Pump(300);
  EXPECT_EQ(QString::fromStdU16String(typed).toStdString(), sentence);
  for (WPARAM vk : downs) EXPECT_NE(vk, 0u) << "a key-down without a code";
  ASSERT_EQ(std::system("setxkbmap -layout us"), 0);
}

}  // namespace
