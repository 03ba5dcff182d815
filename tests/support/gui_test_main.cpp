// main() of the tests that need the application: the Qt application comes up
// once, the tests create and destroy their forms, the application goes last.
#include <gtest/gtest.h>

#include "platform/forms.h"

using namespace orvane::platform;

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  Application->Initialize();
  const int result = RUN_ALL_TESTS();
  delete Application;
  Application = nullptr;
  return result;
}
