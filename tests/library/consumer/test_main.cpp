// main() of the in-process tests, a program with its own main(): the
// application comes up once, the tests create and delete their forms, and the
// application, with whatever forms are left, goes last.
#include "test_support.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  Application->Initialize();
  const int result = RUN_ALL_TESTS();
  delete Application;
  Application = nullptr;
  return result;
}
