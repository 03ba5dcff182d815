// What the demo's keys switch, read back from GL and the form, to compare the
// state before and after a key.
#pragma once

#include <GL/gl.h>

#include <algorithm>
#include <iterator>
#include <ostream>
#include <vector>

#include "support/probe.h"

namespace demo_state {

inline const GLenum kSwitches[] = {GL_LIGHT0,         GL_LIGHT1, GL_LIGHT2, GL_LIGHT3,       GL_LIGHT4,
                                   GL_LIGHT5,         GL_LIGHT6, GL_LIGHT7, GL_POINT_SMOOTH, GL_LINE_SMOOTH,
                                   GL_POLYGON_SMOOTH, GL_BLEND,  GL_FOG,    GL_LIGHTING};

struct State {
  std::vector<bool> on;
  bool room, texturing;
  float ambient;
  bool operator==(const State&) const = default;
};

inline void PrintTo(const State& s, std::ostream* os) {
  *os << "switches ";
  for (bool on : s.on) *os << on;
  *os << " room " << s.room << " texturing " << s.texturing << " ambient " << s.ambient;
}

inline State Snapshot(ProbeForm1& f) {
  State s{{}, f.GetNieruchomyPokoj(), f.GetTeksturowanie(), f.GetNatezenieSwiatlaOtoczenia()};
  for (GLenum cap : kSwitches) s.on.push_back(glIsEnabled(cap) != 0);
  return s;
}

inline size_t Index(GLenum cap) {
  return std::find(std::begin(kSwitches), std::end(kSwitches), cap) - std::begin(kSwitches);
}

// Effects of the demo's keys on a state.
inline void Toggle(State& s, GLenum cap) { s.on[Index(cap)] = !s.on[Index(cap)]; }
inline void ToggleSmoothing(State& s) {
  const bool on = !s.on[Index(GL_POINT_SMOOTH)];
  for (GLenum cap : {GL_POINT_SMOOTH, GL_LINE_SMOOTH, GL_POLYGON_SMOOTH}) s.on[Index(cap)] = on;
}
// An ambient step: the lighting set-up runs, which switches lights 1 to 4 and
// blending on again.
inline void StepAmbient(State& s, double step) {
  s.ambient = std::clamp(float(s.ambient + step), 0.0f, 1.0f);
  for (GLenum cap : {GL_LIGHT1, GL_LIGHT2, GL_LIGHT3, GL_LIGHT4, GL_BLEND, GL_LIGHTING}) s.on[Index(cap)] = true;
}

}  // namespace demo_state
