// Whether numbers the tests read back (a GL matrix, the camera's values) are
// all finite: no NaN, no infinity.
#pragma once

#include <cmath>
#include <initializer_list>

template <class Values>
bool AllFinite(const Values& values) {
  for (const auto v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

inline bool AllFinite(std::initializer_list<float> values) { return AllFinite<std::initializer_list<float>>(values); }
