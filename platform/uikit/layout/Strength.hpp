#pragma once

#include <algorithm>
#include <cmath>

namespace platform::layout {

// How much a constraint matters. `required` constraints must hold; any other strength is the
// weight of the constraint's error in the objective the solver minimises, so a stronger
// constraint wins over a weaker one that it conflicts with.
namespace strength {

inline constexpr double required = 1e15;
inline constexpr double strong = 1e5;
inline constexpr double medium = 1e2;
inline constexpr double weak = 1;

inline bool isRequired(double s) { return s >= required; }
inline double clip(double s) { return std::clamp(s, 0.0, required); }

// The weight of a layout priority (1 to 999; 1000 and above is required). Weights grow
// exponentially, ten-fold every 200 levels, so one constraint of a clearly higher priority
// outweighs several of a lower one (750 against 250 is ~316 to 1) while the range stays within
// what double arithmetic resolves next to the faint weights that keep unconstrained values.
inline double fromPriority(double priority) {
  if (priority >= 1000) return required;
  return std::pow(10.0, std::max(priority, 0.0) / 200.0);
}

}  // namespace strength

}  // namespace platform::layout
