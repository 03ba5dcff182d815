// The demo's first frame as the user sees it: the shown window under a window
// manager, read back from the X server. Written to <build>/screenshots/demo.png.
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

#include "support/image_frame.h"
#include "support/qt_probe.h"

namespace {

TEST(DemoScreenshot, FirstFrameOnScreen) {
  ProbeForm1* form = MakeForm<ProbeForm1>();
  QWindow* window = WindowOf(*form);
  form->Show();
  // Shown, framed by the window manager, fitted into the stored outer size and
  // drawn at that size.
  ASSERT_TRUE(Pump(5000, [&] {
    std::array<int, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    return window->isExposed() && !window->frameMargins().isNull() &&
           window->frameGeometry().size() == QSize(form->Width, form->Height) &&
           viewport == std::array<int, 4>{0, 0, form->ClientWidth(), form->ClientHeight()};
  })) << "the window never settled";
  Pump(50);  // the paint that follows
  const int frames = form->Frames;

  const QRect outer = window->frameGeometry();
  const QMargins margins = window->frameMargins();
  const double ratio = window->devicePixelRatio();
  QScreen* screen = window->screen();
  const QImage shot = screen->grabWindow(0, outer.x(), outer.y(), outer.width(), outer.height()).toImage();
  ASSERT_FALSE(shot.isNull());
  const QRect client(int(margins.left() * ratio), int(margins.top() * ratio), form->ClientWidth(), form->ClientHeight());
  std::printf("outer %dx%d at (%d, %d), client %dx%d\n", outer.width(), outer.height(), outer.x(), outer.y(),
              client.width(), client.height());

  // What is on screen is the demo's sphere, centred and of the predicted size.
  const Frame frame = FrameOf(shot, client);
  const Box box = ForegroundBox(frame);
  ASSERT_FALSE(box.Empty()) << "nothing on screen";
  const double predicted = PredictedSphereRadius(frame.Width);
  std::printf("on screen: radius predicted %.2f px, measured %.1f (x) %.1f (y), centre (%.1f, %.1f) of %dx%d\n",
              predicted, box.HalfWidth(), box.HalfHeight(), box.CentreX(), box.CentreY(), frame.Width, frame.Height);
  EXPECT_NEAR(box.CentreX(), frame.Width / 2.0, 1.0);
  EXPECT_NEAR(box.CentreY(), frame.Height / 2.0, 1.0);
  EXPECT_NEAR(box.HalfWidth(), predicted, 1.5 + 0.006 * predicted);
  EXPECT_NEAR(box.HalfHeight(), predicted, 1.5 + 0.006 * predicted);
  EXPECT_EQ(form->Frames, frames) << "the window redrew while it was grabbed";

  const QString dir = QStringLiteral(ORVANE_BUILD_DIR "/screenshots");
  ASSERT_TRUE(QDir().mkpath(dir));
  const QString path = dir + "/demo.png";
  ASSERT_TRUE(shot.save(path, "PNG"));
  std::printf("screenshot: %s\n", path.toUtf8().constData());
  delete form;
}

}  // namespace
