// The exception box stays up until answered, also when a quit is already on
// its way: a destroyed form's quit message, or a loop told to end. A box
// stays up too while handlers behind it throw.
#include <gtest/gtest.h>

#include <sstream>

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

// A timer that throws on every tick behind a box opened from the loop: the
// box ends with its answer alone, the loop then ends with the first
// exception, and each later one is a line on standard error.
TEST(ShowException, ABoxStaysUpWhileAHandlerBehindItThrows) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  int thrown = 0, thrownWhenAnswered = 0, answer = 0;
  auto* thrower = new TTimer(form);
  thrower->SetEnabled(false);
  thrower->SetInterval(10);
  thrower->SetOnTimer([&](TObject*) { throw Exception("tick " + std::to_string(++thrown)); });
  auto* opener = new TTimer(form);
  opener->SetInterval(50);
  opener->SetOnTimer([&](TObject*) {
    opener->SetEnabled(false);
    thrower->SetEnabled(true);
    answer = MessageBoxA(nullptr, "A timer throws behind me", "Box behind a throwing timer", MB_OKCANCEL);
    thrownWhenAnswered = thrown;
  });
  ModalWatch watch(std::chrono::milliseconds(300));
  std::string caught;
  testing::internal::CaptureStderr();
  try {
    Application->Run();
  } catch (const Exception& E) {
    caught = E.Message();
  }
  std::istringstream lines(testing::internal::GetCapturedStderr());
  delete form;

  ASSERT_EQ(watch.Boxes.size(), 1u);
  EXPECT_EQ(answer, IDOK) << "the box ended without its answer";
  EXPECT_EQ(caught, "tick 1");
  // Answered 300 ms after it opened: ticks came behind it meanwhile.
  EXPECT_GE(thrownWhenAnswered, 10) << "an exception behind the box ended it";
  int next = 2;
  for (std::string line; std::getline(lines, line); ++next)
    EXPECT_EQ(line, Application->Title() + ": tick " + std::to_string(next));
  EXPECT_EQ(next, thrown + 1) << "the exceptions after the first, one line each";
}

}  // namespace
