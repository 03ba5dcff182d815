// Exceptions thrown by handlers that the loop calls (window messages, timer
// ticks, posted paints): the loop ends and TApplication::Run throws the first
// one again.
#pragma once

#include <exception>

namespace orvane::platform {

void DeferException(std::exception_ptr Error);

}  // namespace orvane::platform
