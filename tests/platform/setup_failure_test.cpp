// A failing step of the graphics set-up is reported with its own modal message
// while the window is still hidden; construction goes on, and the form then
// runs without a context: frames do nothing and nothing fails.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/fault_injection.h"
#include "support/modal_watch.h"
#include "support/posted_quit.h"
#include "support/probe.h"

namespace {

using orvane::platform::InjectSetupFault;
using orvane::platform::SetupFault;

const std::string kNoVersionCaption = "Orvane, OpenGL ,   F1 - Pomoc";

// Run on a display without GL (tests/platform/CMakeLists.txt): Qt told to use
// none, or an X server without GLX.
bool DisplayWithoutGl() { return std::getenv("QT_XCB_GL_INTEGRATION") || std::getenv("ORVANE_XVFB_ARGS"); }

// Frames, property writes and window messages on a form without a current
// context: none may fail, and none may leave a context current; the window
// shows and takes events.
void ExerciseWithoutContext(ProbeForm1& form) {
  const int frames = form.Frames;
  EXPECT_NO_THROW({
    form.SetKolorTla(TColor(0x0000FF));
    form.SetMgla(true);
    form.SetNatezenieSwiatlaOtoczenia(0.5f);
    const int beforeMessages = form.Frames;
    form.Perform(WM_SIZE, SIZE_RESTORED, MAKELPARAM(400, 300));
    form.Perform(WM_PAINT, 0, 0);
    EXPECT_EQ(form.Frames, beforeMessages + 2) << "a resize and a paint draw one frame each";
    form.Show();
    EXPECT_TRUE(Pump(5000, [&] { return WindowOf(form)->Exposed(); })) << "the window shows";
    Pump(200, [&] { return form.Frames > frames + 4; });
  });
  EXPECT_GT(form.Frames, frames + 4) << "the shown window draws frames as usual";
  EXPECT_FALSE(form.GetMgla()) << "fog reads off without a context";
  EXPECT_EQ(CurrentContext(), nullptr);
}

struct FaultCase {
  SetupFault Fault;
  std::vector<std::string> Messages;
};

// A step after a failed one fails too when it needs what the failed one gave:
// no context on a surface without a format, no current context without one.
const FaultCase kFaults[] = {
    {SetupFault::ChoosePixelFormat, {kPixelFormatMessage, kContextMessage, kMakeCurrentMessage}},
    {SetupFault::SetPixelFormat, {kPixelFormatMessage, kContextMessage, kMakeCurrentMessage}},
    {SetupFault::CreateContext, {kContextMessage, kMakeCurrentMessage}},
    {SetupFault::MakeCurrent, {kMakeCurrentMessage}},
};

class SetupFailure : public testing::TestWithParam<FaultCase> {
protected:
  void SetUp() override {
    if (DisplayWithoutGl()) GTEST_SKIP() << "needs a display with GL";
  }
  void TearDown() override { InjectSetupFault(SetupFault::None); }
};

TEST_P(SetupFailure, ShowsItsMessagesModallyOnTheHiddenWindowAndGoesOn) {
  InjectSetupFault(GetParam().Fault);
  ModalWatch watch;
  ProbeForm1* form = MakeForm<ProbeForm1>();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(TextsOf(watch.Boxes), GetParam().Messages);
  for (const SeenBox& box : watch.Boxes) {
    EXPECT_TRUE(box.Modal) << box.Text;
    EXPECT_FALSE(box.FormWindowVisible) << box.Text;
  }
  EXPECT_EQ(form->Caption(), kNoVersionCaption);
  EXPECT_FALSE(form->Visible());
  InjectSetupFault(SetupFault::None);
  ExerciseWithoutContext(*form);
  EXPECT_EQ(watch.Boxes.size(), GetParam().Messages.size()) << "nothing reports later";
  delete form;  // releases null or unused handles
  ConsumeQuitMessage();
}

std::string FaultName(const testing::TestParamInfo<FaultCase>& info) {
  static const char* const names[] = {"None", "ChoosePixelFormat", "SetPixelFormat", "CreateContext", "MakeCurrent"};
  return names[int(info.param.Fault)];
}

INSTANTIATE_TEST_SUITE_P(EachStep, SetupFailure, testing::ValuesIn(kFaults), FaultName);

TEST(SetupFailure, NoneShowsNoMessage) {
  if (DisplayWithoutGl()) GTEST_SKIP() << "needs a display with GL";
  ModalWatch watch;
  ProbeForm1* form = MakeForm<ProbeForm1>();
  EXPECT_TRUE(watch.Boxes.empty());
  EXPECT_NE(CurrentContext(), nullptr);
  // The version stands between the two fixed parts.
  const std::string caption = form->Caption();
  EXPECT_EQ(caption.substr(0, 15), "Orvane, OpenGL ");
  EXPECT_EQ(caption.substr(caption.size() - 14), ",   F1 - Pomoc");
  EXPECT_NE(caption, kNoVersionCaption);
  delete form;
  ConsumeQuitMessage();
}

class PlainView : public TOrvane {
public:
  using TOrvane::TOrvane;

protected:
  void DrawScene() override {}
};

TEST(SetupFailure, ViewCaptionEndsAtTheBlankWithoutAContext) {
  if (DisplayWithoutGl()) GTEST_SKIP() << "needs a display with GL";
  InjectSetupFault(SetupFault::MakeCurrent);
  ModalWatch watch;
  PlainView* view = MakeForm<PlainView>();
  InjectSetupFault(SetupFault::None);
  EXPECT_EQ(view->Caption(), "Orvane, OpenGL ");
  EXPECT_EQ(xclient::Title(XWindowOf(*view)), "Orvane, OpenGL ");
  delete view;
  ConsumeQuitMessage();
}

// The display itself offers no GL surface.
TEST(DisplayWithoutGl, ShowsAllThreeMessagesInOrderAndRunsWithoutContext) {
  if (!DisplayWithoutGl()) GTEST_SKIP() << "runs on a display without GL";
  ModalWatch watch;
  ProbeForm1* form = MakeForm<ProbeForm1>();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(TextsOf(watch.Boxes),
            (std::vector<std::string>{kPixelFormatMessage, kContextMessage, kMakeCurrentMessage}));
  for (const SeenBox& box : watch.Boxes) EXPECT_FALSE(box.FormWindowVisible) << box.Text;
  EXPECT_EQ(form->Caption(), kNoVersionCaption);
  ExerciseWithoutContext(*form);
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(watch.Boxes.size(), 3u);
  delete form;
}

}  // namespace
