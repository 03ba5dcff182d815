// A program with an X connection of its own sets its Xlib handlers before the
// application starts: the layer's backend must leave that connection's
// errors, and its loss, to them.
#include <gtest/gtest.h>
#include <unistd.h>

#include "program_connection.h"
#include "support/probe.h"

namespace {

namespace own = program_connection;

// Before main(), and so before the application initialises its backend.
const bool kHandlersSet = own::SetHandlers();

TEST(ProgramHandlers, TheProgramsOwnConnectionKeepsItsHandlers) {
  ASSERT_TRUE(kHandlersSet);
  auto* form = MakeForm<ProbeForm1>();
  form->Show();
  ASSERT_TRUE(Pump(5000, [&] { return WindowOf(*form)->Exposed(); }));

  ASSERT_TRUE(own::Open());
  const int before = own::Errors();
  own::Fail();
  EXPECT_EQ(own::Errors(), before + 1) << "the error on the program's own connection did not reach its handler";

  // Its loss too: Xlib ends the process once the handler returns, so the
  // program's handler ends it itself, with a code of its own. A connection
  // of the child's own: a shut socket would be the parent's too.
  EXPECT_EXIT(
      {
        if (!own::Open()) _exit(2);
        own::Lose();
        _exit(0);
      },
      testing::ExitedWithCode(42), "the program's own I/O error handler");

  // The backend's connection still serves the form.
  const int frames = form->Frames;
  form->Invalidate();
  EXPECT_TRUE(Pump(2000, [&] { return form->Frames > frames; }));
  own::Close();
  delete form;
}

}  // namespace
