// The exception box stays up until answered, also when a quit is already on
// its way: a destroyed form's quit message, or a loop told to end.
#include <gtest/gtest.h>

#include "support/modal_watch.h"
#include "support/probe.h"

namespace {

struct Pending {
  const char* Name;
  void (*Arrange)();
};

const Pending kPending[] = {
    {"nothing", [] {}},
    {"a posted quit message", [] { PostQuitMessage(0); }},
    {"an ended loop",
     [] {
       Backend& backend = *RunningBackend();
       auto stop = backend.CreateTimer([&] { backend.Quit(1); });
       stop->Start(0);
       backend.Run();
     }},
};

TEST(ShowException, ShowsTheMessageOnceWhateverQuitIsPending) {
  for (const Pending& p : kPending) {
    for (const std::string message : {"Błąd: zażółć gęślą jaźń", ""}) {
      p.Arrange();
      ModalWatch watch;
      const Exception e(message);
      Application->ShowException(&e);
      ASSERT_EQ(watch.Boxes.size(), 1u) << p.Name;
      EXPECT_EQ(watch.Boxes[0].Text, message) << p.Name;
      EXPECT_TRUE(watch.Boxes[0].Modal) << p.Name;
    }
  }
}

}  // namespace
