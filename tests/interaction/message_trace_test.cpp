// ORVANE_TRACE_MESSAGES=1 (set by the test's CMake entry): each message a
// form receives is one line on stderr, from the backend's events and from
// the program's own Perform alike.
#include <gtest/gtest.h>

#include <string>

#include "interaction/typed_input.h"

namespace {

using namespace input;

using MessageTrace = TypedInputTest<ProbeForm1>;

TEST_F(MessageTrace, EachMessageAFormReceivesIsOneLineOnStderr) {
  form->Name = "Traced";
  testing::internal::CaptureStderr();
  in->Move({16, -2}, kLeft, kShift);
  in->Tap({38, XK_a, XK_A});
  form->Perform(WM_SYSCOMMAND, SC_RESTORE, 0);
  form->Perform(0x0401, 7, -1);  // a message of the program's own
  const std::string trace = testing::internal::GetCapturedStderr();
  EXPECT_EQ(trace,
            "orvane: Traced WM_MOUSEMOVE wParam=0x5 lParam=0xFFFE0010\n"
            "orvane: Traced WM_KEYDOWN wParam=0x41 lParam=0x260001\n"
            "orvane: Traced WM_KEYUP wParam=0x41 lParam=0x80260001\n"
            "orvane: Traced WM_SYSCOMMAND wParam=0xF120 lParam=0x0\n"
            "orvane: Traced 0x0401 wParam=0x7 lParam=0xFFFFFFFFFFFFFFFF\n");
}

}  // namespace
