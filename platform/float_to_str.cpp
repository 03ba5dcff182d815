#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "sysutils.h"

String FloatToStr(long double Value) {
  if (std::isnan(Value)) return "NAN";
  if (std::isinf(Value)) return Value > 0 ? "INF" : "-INF";
  char text[64];
  std::snprintf(text, sizeof text, "%.15LG", Value);
  String s = text;
  // "6.59E-07" -> "6.59E-7", "1E+20" -> "1E20"
  if (auto e = s.find('E'); e != String::npos) {
    const int exponent = std::atoi(s.c_str() + e + 1);
    s = s.substr(0, e) + "E" + std::to_string(exponent);
  }
  return s == "-0" ? "0" : s;
}
