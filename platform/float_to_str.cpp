#include <charconv>
#include <cmath>
#include <cstdlib>

#include <orvane/platform/sysutils.h>

namespace orvane::platform {

// std::to_chars, not printf: Qt puts the user's locale in force for the whole
// process, and under a decimal comma printf would write "X=0,5, Y=1,25" into a
// caption whose fields are themselves parted by ", ".
String FloatToStr(long double Value) {
  if (std::isnan(Value)) return "NAN";
  if (std::isinf(Value)) return Value > 0 ? "INF" : "-INF";
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, Value, std::chars_format::general, 15).ptr;
  String s(text, end);
  // "6.59e-07" -> "6.59E-7", "1e+20" -> "1E20"
  if (auto e = s.find('e'); e != String::npos) {
    const int exponent = std::atoi(s.c_str() + e + 1);
    s = s.substr(0, e) + "E" + std::to_string(exponent);
  }
  return s == "-0" ? "0" : s;
}

}  // namespace orvane::platform
