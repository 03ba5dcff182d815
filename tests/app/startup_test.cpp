// The demo form from creation to destruction, as the entry drives it: the
// form resource first, the view's set-up with the demo's lights inside it, the
// demo's own set-up after the view's caption, the window shown only by the
// loop under the demo's caption, and the contexts released before the window.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <chrono>

#include "support/posted_quit.h"
#include "support/probe.h"
#include "support/x_client.h"

#ifdef ORVANE_WITH_QT
#include <QAccessible>
#include <QOpenGLContext>

#include "support/qt_probe.h"
#endif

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

// Whether the X server has the form's caption as its window's title, within
// a while: the title reaches it with the program's next flush.
bool TitleShown(TForm& form) {
  return Pump(2000, [&] { return xclient::Title(XWindowOf(form)) == form.Caption(); });
}

#ifdef ORVANE_WITH_QT
// Whether the hand-over of the application to the accessibility bridge is
// still held back.
bool AccessibilityRootHeld() {
  const QAccessible::RootObjectHandler handler = QAccessible::installRootObjectHandler(nullptr);
  QAccessible::installRootObjectHandler(handler);
  return handler != nullptr;
}
#endif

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
  EXPECT_TRUE(TitleShown(*view)) << xclient::Title(XWindowOf(*view));
  delete view;
  ConsumeQuitMessage();

  TForm1* form = MakeForm<TForm1>();
  EXPECT_EQ(form->Caption(), "Orvane, OpenGL " + GlVersion() + ",   F1 - Pomoc");
  EXPECT_TRUE(TitleShown(*form)) << xclient::Title(XWindowOf(*form));
  delete form;
}

// Ends the loop: Run sets the application terminated for good, so this test
// goes last. Esc is a real key; on Qt it also checks the hand-over to the
// accessibility bridge and the order in which the context and the window go.
TEST_F(Startup, RunShowsTheDemoCaptionEscEndsTheLoopAndTheContextGoesBeforeTheWindow) {
  TForm1* form = MakeForm<TForm1>();
  FormWindow* window = WindowOf(*form);
  ASSERT_FALSE(window->Visible()) << "hidden until the loop starts";
  ASSERT_NE(CurrentContext(), nullptr);
  const bool onQt = OnQt();
#ifdef ORVANE_WITH_QT
  QWindow* qtWindow = onQt ? QtWindowOf(*form) : nullptr;
  QOpenGLContext* qtContext = onQt ? QOpenGLContext::currentContext() : nullptr;
#endif

  // Esc once the window is on screen; a stop in case it never gets there.
  Backend& backend = *RunningBackend();
  std::string titleWhenExposed;
  bool heldWhenExposed = false, heldAtEsc = true;
  bool exposed = false;
  const auto start = std::chrono::steady_clock::now();
  auto esc = backend.CreateTimer([&] {
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(5)) backend.Quit(3);
    if (!window->Exposed()) return;
    if (!exposed) {
      exposed = true;
      titleWhenExposed = xclient::Title(XWindowOf(*form));
      return;
    }
#ifdef ORVANE_WITH_QT
    if (onQt) heldAtEsc = AccessibilityRootHeld();
#endif
    xclient::Focus(XWindowOf(*form));
    xclient::Tap("Escape");
    xclient::Sync();
  });
#ifdef ORVANE_WITH_QT
  // On Qt, whether the hand-over was held at the first expose itself.
  struct ExposeSpy : QObject {
    bool* Held = nullptr;
    bool Seen = false;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (!Seen && e->type() == QEvent::Expose && static_cast<QWindow*>(o)->isExposed()) {
        Seen = true;
        *Held = AccessibilityRootHeld();
      }
      return false;
    }
  } spy;
  spy.Held = &heldWhenExposed;
  if (qtWindow) qtWindow->installEventFilter(&spy);
#endif
  esc->Start(20);
  Application->Run();
  esc->Stop();
#ifdef ORVANE_WITH_QT
  if (qtWindow) qtWindow->removeEventFilter(&spy);
#endif

  EXPECT_TRUE(Application->Terminated()) << "the loop ended by the form's close, not by the stop";
  ASSERT_TRUE(exposed);
  EXPECT_EQ(titleWhenExposed, form->Caption());
  if (onQt) {
    // The accessibility bridge, slow to connect, gets the application only
    // once the first frame is painted.
    EXPECT_TRUE(heldWhenExposed);
    EXPECT_FALSE(heldAtEsc);
  }
  if (!onQt) {
    delete form;
    EXPECT_EQ(CurrentContext(), nullptr);
    return;
  }

#ifdef ORVANE_WITH_QT
  std::vector<std::string> destroyed;
  bool contextCurrentAtWindowEnd = true;
  QObject::connect(qtContext, &QObject::destroyed, [&] { destroyed.push_back("context"); });
  QObject::connect(qtWindow, &QObject::destroyed, [&] {
    destroyed.push_back("window");
    contextCurrentAtWindowEnd = QOpenGLContext::currentContext() != nullptr;
  });
  delete form;
  EXPECT_EQ(destroyed, (std::vector<std::string>{"context", "window"}));
  EXPECT_FALSE(contextCurrentAtWindowEnd);
#endif
}

}  // namespace
