// Exceptions thrown by handlers that the loop calls (window messages, timer
// ticks, posted paints): the loop ends and TApplication::Run throws the first
// one again. A message box is never ended by one: while a box is open the
// first waits for the box to be answered, and the loop ends after that. While
// an exception's box is open, or once one is waiting, each further exception
// is written to standard error, one line, and goes no further.
#pragma once

#include <exception>

namespace orvane::platform {

void DeferException(std::exception_ptr Error);

// Held while a message box's loop runs; ShowsException for the box of
// TApplication::ShowException. The last one to go ends the loop for an
// exception that came meanwhile.
class OpenBox {
public:
  explicit OpenBox(bool ShowsException);
  ~OpenBox();
  OpenBox(const OpenBox&) = delete;
  OpenBox& operator=(const OpenBox&) = delete;

private:
  bool FShowsException;
};

}  // namespace orvane::platform
