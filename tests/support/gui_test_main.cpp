// main() of the tests that need the application, in the tree and in the
// library's consumer alike (through the header a program outside the tree
// includes): the application comes up once, the tests create and destroy
// their forms, the application, with whatever forms are left, goes last.
#include <gtest/gtest.h>

#include <orvane/orvane.h>

using namespace orvane::platform;

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  Application->Initialize();
  const int result = RUN_ALL_TESTS();
  delete Application;
  Application = nullptr;
  return result;
}
