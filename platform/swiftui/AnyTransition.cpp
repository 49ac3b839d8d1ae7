/*
 * Builds transitions as two separate effect lists, one for insertion and one for removal; the
 * factories fill both, and the combinators copy or join lists from existing transitions without
 * changing them.
 */
#include "platform/swiftui/AnyTransition.hpp"

#include <cmath>
#include <utility>

namespace platform::swiftui {

AnyTransition AnyTransition::symmetric(const TransitionEffect& effect) {
  return AnyTransition({effect}, {effect});
}

AnyTransition AnyTransition::identity() { return AnyTransition({}, {}); }

// The empty braces give a default TransitionEffect, whose kind is opacity, so each list holds one
// effect; identity() has none.
AnyTransition AnyTransition::opacity() { return symmetric({}); }

AnyTransition AnyTransition::move(Edge edge) {
  return symmetric({.kind = TransitionEffect::Kind::move, .edge = edge});
}

AnyTransition AnyTransition::scale() { return scale(0); }

AnyTransition AnyTransition::scale(double scale, UnitPoint anchor) {
  // A factor that cannot be drawn is no change of size.
  double factor = std::isfinite(scale) ? scale : 1;
  return symmetric({.kind = TransitionEffect::Kind::scale, .scale = factor, .anchor = anchor});
}

AnyTransition AnyTransition::slide() {
  // Only the insertion half of the leading move and the removal half of the trailing one are kept.
  return asymmetric(move(Edge::leading), move(Edge::trailing));
}

AnyTransition AnyTransition::asymmetric(const AnyTransition& insertion,
                                        const AnyTransition& removal) {
  return AnyTransition(insertion.insertion_, removal.removal_);
}

AnyTransition AnyTransition::combined(const AnyTransition& other) const {
  // Appending to a copy keeps this transition's effects ahead of the other's, and lets a
  // transition be combined with itself.
  AnyTransition both = *this;
  both.insertion_.insert(both.insertion_.end(), other.insertion_.begin(), other.insertion_.end());
  both.removal_.insert(both.removal_.end(), other.removal_.begin(), other.removal_.end());
  return both;
}

}  // namespace platform::swiftui
