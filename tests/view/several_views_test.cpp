// A view whose set-up failed, beside one whose did not: it draws into no
// other view's context, and the other takes its own back when it draws.
#include <gtest/gtest.h>

#include <array>

#include "platform/fault_injection.h"
#include "support/modal_watch.h"
#include "support/posted_quit.h"
#include "support/probe.h"

namespace {

using orvane::platform::InjectSetupFault;
using orvane::platform::SetupFault;

class SizedView : public TOrvane {
public:
  explicit SizedView(TComponent* AOwner) : TOrvane(AOwner) {
    Width = NextWidth;
    Height = 200;
  }
  // Read by the constructor, as the form is made without a size argument: set it before each
  // MakeForm, since the value stays for later views.
  inline static int NextWidth = 300;

protected:
  void DrawScene() override {}
};

using ProbeView = Probe<SizedView>;

// Reads whichever context is current, so a view must have taken its own first.
std::array<GLint, 4> Viewport() {
  std::array<GLint, 4> v{};
  glGetIntegerv(GL_VIEWPORT, v.data());
  return v;
}

TEST(SeveralViews, AViewWithoutAContextDrawsIntoNoOtherAndTheOtherTakesItsOwnBack) {
  SizedView::NextWidth = 300;
  ProbeView* working = MakeForm<ProbeView>();
  ASSERT_TRUE(working->HasRenderingContext());
  ASSERT_EQ(wglGetCurrentContext(), working->FRenderingContext);

  // The widths differ so that the viewport checked at the end tells whose projection set it: 300
  // for the working view, 500 for the failed one.
  SizedView::NextWidth = 500;
  ProbeView* failed = nullptr;
  {
    ModalWatch watch;
    // Set only now, so that the first view comes up whole, and reset right after, so that the
    // fault reaches nothing later.
    InjectSetupFault(SetupFault::MakeCurrent);
    failed = MakeForm<ProbeView>();
    InjectSetupFault(SetupFault::None);
    EXPECT_EQ(TextsOf(watch.Boxes), std::vector<std::string>{kMakeCurrentMessage});
  }
  EXPECT_FALSE(failed->HasRenderingContext());
  EXPECT_EQ(failed->Caption(), "Orvane, OpenGL ") << "not the version of the other view's context";
  EXPECT_EQ(wglGetCurrentContext(), nullptr) << "its projection went nowhere";

  working->SetKolorTla(clBlue);
  failed->SetKolorTla(clBlue);
  failed->Perform(WM_SIZE, SIZE_RESTORED, 0);
  EXPECT_EQ(wglGetCurrentContext(), nullptr);

  // Drawing makes the context current again; without this frame the viewport query below would
  // have none to read.
  working->RenderFrame();
  EXPECT_EQ(wglGetCurrentContext(), working->FRenderingContext);
  EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, 300, 200})) << "the failed view's projections never reached it";

  // Deleted first, while the other's context is current, to show that its teardown leaves that one
  // alone.
  delete failed;
  EXPECT_EQ(wglGetCurrentContext(), working->FRenderingContext) << "the other's context stays current";
  delete working;
  EXPECT_EQ(wglGetCurrentContext(), nullptr);
  ConsumeQuitMessage();
}

}  // namespace
