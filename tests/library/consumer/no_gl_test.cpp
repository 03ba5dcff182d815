// On a display without GL (run with QT_XCB_GL_INTEGRATION=none): each set-up
// failure is a message box and one line on standard error, the form can tell
// it has no context, and SaveFrame writes nothing.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "test_support.h"

namespace {

// Standard error into a file while it lives.
class StderrCapture {
public:
  explicit StderrCapture(std::string path) : FPath(std::move(path)) {
    std::fflush(stderr);
    FSaved = dup(2);
    const int fd = open(FPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 2);
    close(fd);
  }
  std::string Take() {
    std::fflush(stderr);
    dup2(FSaved, 2);
    close(FSaved);
    std::ifstream in(FPath);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

private:
  std::string FPath;
  int FSaved = -1;
};

TEST(NoGl, EachSetUpFailureWritesOneLineAndTheFormKnowsItHasNoContext) {
  if (!DisplayWithoutGl()) GTEST_SKIP() << "runs on a display without GL";
  // The boxes are modal; timers go on inside them. Answer each with Return.
  TTimer answer(nullptr);
  int boxes = 0;
  unsigned long last = 0;
  answer.SetInterval(50);
  answer.SetOnTimer([&](TObject*) {
    const unsigned long box = xclient::FindWindow(Application->Title());
    if (!box || box == last) return;
    last = box;
    ++boxes;
    xclient::Focus(box);
    xclient::Sync();
    xclient::Key("Return", true);
    xclient::Key("Return", false);
  });
  StderrCapture capture(testing::TempDir() + "no-gl-stderr");
  TTestView* view = MakeView("No GL view");
  const std::string lines = capture.Take();
  answer.SetEnabled(false);

  const std::string program = Application->Title();
  EXPECT_EQ(lines, program + ": Nie udało się ustalić formatu pikseli\n" + program +
                       ": Nie udało się pobrać uchwytu kontekstu grafiki\n" + program +
                       ": Inicjacja grafiki OpenGL nie powiodła się\n");
  EXPECT_EQ(boxes, 3);
  EXPECT_FALSE(view->HasRenderingContext());

  const std::string file = testing::TempDir() + "no-gl-frame.png";
  std::filesystem::remove(file);
  EXPECT_FALSE(view->SaveFrame(file));
  EXPECT_FALSE(std::filesystem::exists(file));
  const std::string dir = testing::TempDir();
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string().find("no-gl-frame.png.tmp"), std::string::npos);

  // The form runs on: it shows, takes requests, and draws nothing.
  view->Show();
  view->Invalidate();
  EXPECT_TRUE(Pump(2000, [&] { return view->XWindow() != 0; }));
  delete view;
  LoopRunsFor(100);
}

TEST(WithGl, TheFormHasItsContext) {
  if (DisplayWithoutGl()) GTEST_SKIP() << "needs a display with GL";
  TTestView* view = MakeView("GL view");
  EXPECT_TRUE(view->HasRenderingContext());
  delete view;
  LoopRunsFor(100);
}

}  // namespace
