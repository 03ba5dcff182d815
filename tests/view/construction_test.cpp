// The view's set-up runs on the finished object: the derived form's hooks are
// reached from inside it, and the derived form's own set-up comes after it.
#include <gtest/gtest.h>

#include "support/probe.h"

namespace {

std::vector<std::string> gCalls;

class RecordingView : public TOrvane {
public:
  using TOrvane::TOrvane;

protected:
  void Construct() override {
    TOrvane::Construct();
    gCalls.push_back("own set-up, caption " + Caption());
  }
  void SetupLights() override { gCalls.push_back("SetupLights"); }
  void DrawScene() override { gCalls.push_back("DrawScene"); }
};

TEST(Construction, DerivedHooksRunInsideTheViewSetUpAndTheOwnSetUpAfterIt) {
  gCalls.clear();
  RecordingView* view = MakeForm<RecordingView>();
  ASSERT_EQ(gCalls.size(), 2u);
  EXPECT_EQ(gCalls[0], "SetupLights");
  EXPECT_EQ(gCalls[1].rfind("own set-up, caption Orvane, OpenGL ", 0), 0u) << gCalls[1];
  delete view;
}

}  // namespace
