// Window commands under a real window manager: Enter toggles maximised and
// restored, also after the window manager maximised the window itself, every
// resize leaves the projection on the client area, and F1's about box is
// modal while the scene goes on turning behind it.
#include <gtest/gtest.h>

#include <GL/glu.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "interaction/qt_input.h"
#include "support/posted_quit.h"
#include "support/qt_probe.h"
#include "support/x_client.h"

namespace {

using namespace input;

// Records, after each resize message, the viewport and the client size.
class ResizeRecorder : public ProbeForm1 {
public:
  using ProbeForm1::ProbeForm1;
  struct Sample {
    GLint viewport[4];
    int width, height;
    float aspect;  // of the projection: m[5] / m[0] is width over height
  };
  std::vector<Sample> Resizes;

protected:
  void WndProc(TMessage& m) override {
    ProbeForm1::WndProc(m);
    if (m.Msg != WM_SIZE) return;
    Sample s{};
    glGetIntegerv(GL_VIEWPORT, s.viewport);
    s.width = ClientWidth();
    s.height = ClientHeight();
    const auto p = GetMatrix(GL_PROJECTION_MATRIX);
    s.aspect = p[5] / p[0];
    Resizes.push_back(s);
  }
};

const Key kReturn{Qt::Key_Return, 36, {}, "\r"};
const Key kF1{Qt::Key_F1, 67};

class Window : public testing::Test {
protected:
  void SetUp() override {
    form = MakeForm<ResizeRecorder>();
    w = WindowOf(*form);
    form->Show();
    ASSERT_TRUE(Pump(3000, [&] { return w->isExposed() && form->ClientWidth() == 868; }))
        << form->ClientWidth() << "x" << form->ClientHeight();
    Pump(100);
    form->Resizes.clear();
  }
  void TearDown() override { delete form; }

  bool Maximised() const { return w->windowStates() & Qt::WindowMaximized; }
  bool WaitFor(bool maximised) {
    return Pump(3000, [&] {
      return Maximised() == maximised && (maximised ? form->ClientWidth() > 1800 : form->ClientWidth() == 868);
    });
  }
  void ExpectProjectionFollowedEveryResize() {
    EXPECT_FALSE(form->Resizes.empty());
    for (const auto& s : form->Resizes) {
      EXPECT_EQ(s.viewport[0], 0);
      EXPECT_EQ(s.viewport[1], 0);
      EXPECT_EQ(s.viewport[2], s.width);
      EXPECT_EQ(s.viewport[3], s.height);
      EXPECT_NEAR(s.aspect, double(s.width) / s.height, 1e-4);
    }
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], form->ClientWidth());
    EXPECT_EQ(viewport[3], form->ClientHeight());
    form->Resizes.clear();
  }

  ResizeRecorder* form = nullptr;
  QWindow* w = nullptr;
};

TEST_F(Window, EnterMaximisesAndASecondEnterRestores) {
  const Qt::KeyboardModifiers cases[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier};
  for (Qt::KeyboardModifiers mods : cases) {
    SCOPED_TRACE(int(mods));
    Key enter = kReturn;
    enter.Mods = mods;
    Tap(w, enter);
    EXPECT_TRUE(form->FMaximized);
    ASSERT_TRUE(WaitFor(true)) << form->ClientWidth();
    EXPECT_GT(form->ClientHeight(), 1000);
    ExpectProjectionFollowedEveryResize();
    Tap(w, enter);
    EXPECT_FALSE(form->FMaximized);
    ASSERT_TRUE(WaitFor(false)) << form->ClientWidth();
    EXPECT_EQ(form->ClientHeight(), 475);
    ExpectProjectionFollowedEveryResize();
  }

  // Alt+Enter is a system key: no command.
  Tap(w, {Qt::Key_Return, 36, Qt::AltModifier, "\r", 8});
  Pump(300);
  EXPECT_FALSE(form->FMaximized);
  EXPECT_FALSE(Maximised());

  // Held down: one toggle per key-down, three in all.
  Hold(w, kReturn, 2);
  EXPECT_TRUE(form->FMaximized);
  EXPECT_TRUE(WaitFor(true));
  Tap(w, kReturn);
  EXPECT_TRUE(WaitFor(false));
}

TEST_F(Window, AfterTheWindowManagerMaximisedItEnterRestores) {
  xclient::WmMaximize(w->winId(), true);
  ASSERT_TRUE(WaitFor(true));
  EXPECT_TRUE(form->FMaximized) << "the window manager's maximise counts as the system command";
  ExpectProjectionFollowedEveryResize();

  Tap(w, kReturn);
  EXPECT_FALSE(form->FMaximized);
  ASSERT_TRUE(WaitFor(false));
  ExpectProjectionFollowedEveryResize();

  // And the window manager's restore clears the flag: Enter maximises again.
  Tap(w, kReturn);
  ASSERT_TRUE(WaitFor(true));
  xclient::WmMaximize(w->winId(), false);
  ASSERT_TRUE(WaitFor(false));
  EXPECT_FALSE(form->FMaximized);
  Tap(w, kReturn);
  EXPECT_TRUE(form->FMaximized);
  ASSERT_TRUE(WaitFor(true));
  Tap(w, kReturn);
  ASSERT_TRUE(WaitFor(false));
}

TEST_F(Window, EveryResizeAppliesTheProjectionAndDrawsAFrame) {
  for (QSize size : {QSize(600, 400), QSize(301, 777), QSize(868, 475)}) {
    form->Frames = 0;
    xclient::Resize(w->winId(), size.width(), size.height());
    ASSERT_TRUE(Pump(3000, [&] { return form->ClientWidth() == size.width() && form->ClientHeight() == size.height(); }))
        << form->ClientWidth() << "x" << form->ClientHeight();
    Pump(50);
    EXPECT_GE(form->Frames, int(form->Resizes.size()));
    ExpectProjectionFollowedEveryResize();
  }
}

// F1 opens the box from the key handler; the test looks at it from timers
// that run inside the box's own loop, then closes it with Return.
TEST_F(Window, AboutBoxShowsTheVersionsInUseWhileTheRotationGoesOn) {
  ConsumeQuitMessage();  // an earlier test's form's, which would end the box's loop at once
  Drag(w, Qt::LeftButton, {400, 200}, {410, 200});
  ASSERT_TRUE(form->FTimer->Enabled());

  struct Seen {
    bool open = false;
    QString title, text;
    QMessageBox::Icon icon{};
    QMessageBox::StandardButtons buttons{};
    bool ownedByTheForm = false;
    int frames = 0;
    float phi = 0;
    int framesLater = 0;
    float phiLater = 0;
  } seen;
  form->Frames = 0;
  QTimer::singleShot(200, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    seen.open = true;
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    seen.buttons = box->standardButtons();
    seen.ownedByTheForm = box->windowHandle() && box->windowHandle()->transientParent() == w;
    seen.frames = form->Frames;
    seen.phi = form->FPhi;
    QTimer::singleShot(300, [&, box] {
      seen.framesLater = form->Frames;
      seen.phiLater = form->FPhi;
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
      QCoreApplication::sendEvent(box->focusWidget() ? box->focusWidget() : box, &press);
    });
  });
  QTimer::singleShot(5000, [] {  // a box the test cannot close must not hang it
    if (QWidget* box = QApplication::activeModalWidget()) box->close();
  });
  Tap(w, kF1);

  ASSERT_TRUE(seen.open);
  EXPECT_EQ(seen.title, "TOrvane");
  EXPECT_EQ(seen.icon, QMessageBox::Information);
  EXPECT_EQ(seen.buttons, QMessageBox::Ok);
  EXPECT_TRUE(seen.ownedByTheForm);
  const QString gl = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const QString glu = reinterpret_cast<const char*>(gluGetString(GLU_VERSION));
  EXPECT_EQ(seen.text, "Orvane 1.1\n\nOpenGL, wersja " + gl + "\nGLU, wersja " + glu);
  EXPECT_GE(seen.frames, 1) << "the key handler's frame, before the box";
  EXPECT_GE(seen.framesLater - seen.frames, 10) << "ticks draw behind the box";
  EXPECT_GE(seen.phiLater - seen.phi, 10) << "1 degree per tick";
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "Return closed it";
  EXPECT_TRUE(form->FTimer->Enabled());
}

}  // namespace
