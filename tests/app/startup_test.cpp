// The demo form from creation to destruction, as the entry drives it: the
// form resource first, the view's set-up with the demo's lights inside it, the
// demo's own set-up after the view's caption, the window shown only by the
// loop under the demo's caption, and the contexts released before the window.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <QAccessible>
#include <QKeyEvent>
#include <QOpenGLContext>
#include <QTimer>

#include "support/modal_watch.h"
#include "support/posted_quit.h"
#include "support/qt_probe.h"

namespace {

std::string GlVersion() {
  const GLubyte* v = glGetString(GL_VERSION);
  return v ? reinterpret_cast<const char*>(v) : "";
}

struct Step {
  std::string What;
  std::string Caption;
  bool ProjectionSet = false;  // the frustum is loaded and depth testing is on
  bool Visible = false;
};
std::vector<Step> gSteps;

// Whether the hand-over of the application to the accessibility bridge is
// still held back.
bool AccessibilityRootHeld() {
  const QAccessible::RootObjectHandler handler = QAccessible::installRootObjectHandler(nullptr);
  QAccessible::installRootObjectHandler(handler);
  return handler != nullptr;
}

class RecordingForm1 : public TForm1 {
public:
  using TForm1::TForm1;

protected:
  void SetupLights() override {
    Record("SetupLights");
    TForm1::SetupLights();
  }
  void DrawScene() override {
    Record("DrawScene");
    TForm1::DrawScene();
  }

private:
  void Record(const char* what) {
    const std::array<float, 16> projection = GetMatrix(GL_PROJECTION_MATRIX);
    const bool frustum = projection[11] == -1.0f && projection[15] == 0.0f;
    gSteps.push_back({what, Caption(), frustum && glIsEnabled(GL_DEPTH_TEST), Visible()});
  }
};

class Startup : public testing::Test {
protected:
  void TearDown() override { ConsumeQuitMessage(); }
};

TEST_F(Startup, DemoHooksRunInsideTheViewSetUpAndTheDemoSetUpAfterTheViewCaption) {
  gSteps.clear();
  RecordingForm1* form = MakeForm<RecordingForm1>();
  const std::string viewCaption = "Orvane, OpenGL " + GlVersion();
  ASSERT_GE(gSteps.size(), 3u);
  // The view's set-up: the resource is applied, the projection is in place,
  // the view's caption not yet set.
  EXPECT_EQ(gSteps[0].What, "SetupLights");
  EXPECT_EQ(gSteps[0].Caption, "Form1");
  EXPECT_TRUE(gSteps[0].ProjectionSet);
  // The demo's set-up: it draws the demo's scene and sets the lights up again,
  // all after the view's caption.
  bool drew = false, relit = false;
  for (size_t i = 1; i < gSteps.size(); ++i) {
    EXPECT_EQ(gSteps[i].Caption, viewCaption) << i << " " << gSteps[i].What;
    drew |= gSteps[i].What == "DrawScene";
    relit |= gSteps[i].What == "SetupLights";
  }
  EXPECT_TRUE(drew && relit);
  for (const Step& s : gSteps) EXPECT_FALSE(s.Visible) << s.What;
  delete form;
}

class PlainView : public TOrvane {
public:
  using TOrvane::TOrvane;

protected:
  void DrawScene() override {}
};

TEST_F(Startup, CaptionsCarryTheVersionOfTheCurrentContext) {
  PlainView* view = MakeForm<PlainView>();
  const std::string version = GlVersion();
  ASSERT_FALSE(version.empty());
  EXPECT_EQ(view->Caption(), "Orvane, OpenGL " + version);
  EXPECT_EQ(WindowOf(*view)->title().toStdString(), view->Caption());
  delete view;
  ConsumeQuitMessage();

  TForm1* form = MakeForm<TForm1>();
  EXPECT_EQ(form->Caption(), "Orvane, OpenGL " + GlVersion() + ",   F1 - Pomoc");
  EXPECT_EQ(WindowOf(*form)->title().toStdString(), form->Caption());
  delete form;
}

// Ends the loop: Run sets the application terminated for good, so this test
// goes last.
TEST_F(Startup, RunShowsTheDemoCaptionEscEndsTheLoopAndTheContextGoesBeforeTheWindow) {
  TForm1* form = MakeForm<TForm1>();
  QWindow* window = WindowOf(*form);
  ASSERT_FALSE(window->isVisible()) << "hidden until the loop starts";
  QOpenGLContext* context = QOpenGLContext::currentContext();
  ASSERT_NE(context, nullptr);

  std::vector<std::string> titlesWhenExposed;
  std::vector<bool> heldWhenExposed;
  struct ExposeSpy : QObject {
    std::vector<std::string>* Titles;
    std::vector<bool>* Held;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::Expose && static_cast<QWindow*>(o)->isExposed()) {
        Titles->push_back(static_cast<QWindow*>(o)->title().toStdString());
        Held->push_back(AccessibilityRootHeld());
      }
      return false;
    }
  } spy;
  spy.Titles = &titlesWhenExposed;
  spy.Held = &heldWhenExposed;
  window->installEventFilter(&spy);

  // Esc once the window is on screen; a stop in case it never gets there.
  QTimer esc;
  bool heldAtEsc = true;
  QObject::connect(&esc, &QTimer::timeout, [&] {
    if (!window->isExposed()) return;
    heldAtEsc = AccessibilityRootHeld();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &press);
  });
  esc.start(20);
  QTimer::singleShot(5000, [] { QCoreApplication::exit(3); });
  Application->Run();
  esc.stop();
  window->removeEventFilter(&spy);

  EXPECT_TRUE(Application->Terminated()) << "the loop ended by the form's close, not by the stop";
  ASSERT_FALSE(titlesWhenExposed.empty());
  for (const std::string& t : titlesWhenExposed) EXPECT_EQ(t, form->Caption());
  // The accessibility bridge, slow to connect, gets the application only once
  // the first frame is painted.
  EXPECT_TRUE(heldWhenExposed.front());
  EXPECT_FALSE(heldAtEsc);

  std::vector<std::string> destroyed;
  bool contextCurrentAtWindowEnd = true;
  QObject::connect(context, &QObject::destroyed, [&] { destroyed.push_back("context"); });
  QObject::connect(window, &QObject::destroyed, [&] {
    destroyed.push_back("window");
    contextCurrentAtWindowEnd = QOpenGLContext::currentContext() != nullptr;
  });
  delete form;
  EXPECT_EQ(destroyed, (std::vector<std::string>{"context", "window"}));
  EXPECT_FALSE(contextCurrentAtWindowEnd);
}

}  // namespace
