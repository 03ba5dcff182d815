// Text, numbers as text, and the exception class of the program.
#pragma once

#include <exception>
#include <string>

#include "export.h"

namespace orvane::platform {

// UTF-8 text.
using String = std::string;

class ORVANE_API Exception : public std::exception {
public:
  explicit Exception(String Msg) : FMessage(std::move(Msg)) {}
  const String& Message() const { return FMessage; }
  const char* what() const noexcept override { return FMessage.c_str(); }

private:
  String FMessage;
};

// The program's arguments as main() received them, one string each, quoting
// kept: ParamStr(0) is the program as it was started (argv[0]), ParamStr(1)
// to ParamStr(ParamCount()) the arguments; any other index gives "".
ORVANE_API int ParamCount();
ORVANE_API String ParamStr(int Index);

// Shortest general form with up to 15 significant digits: 11 -> "11",
// 0.3f -> "0.300000011920929", 6.59e-7 -> "6.59E-7". The separator is '.'
// whatever the locale, and there is no grouping: the texts go into captions
// that part their numbers with ", ", and read the same on every desktop.
ORVANE_API String FloatToStr(long double Value);

}  // namespace orvane::platform
