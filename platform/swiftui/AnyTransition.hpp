#pragma once

#include <vector>

#include "platform/swiftui/Edge.hpp"
#include "platform/swiftui/UnitPoint.hpp"

namespace platform::swiftui {

// One change a transition makes to a view in its modified state: the view faded out, moved
// beyond one of its own edges by its own size, or scaled about an anchor.
struct TransitionEffect {
  enum class Kind { opacity, move, scale };
  Kind kind = Kind::opacity;
  // move: the side the view goes beyond (leading and trailing follow the layout direction).
  Edge edge = Edge::leading;
  // scale: the size factor in the modified state, and the point of the view that stays put.
  double scale = 1;
  UnitPoint anchor = UnitPoint::center();

  friend bool operator==(const TransitionEffect&, const TransitionEffect&) = default;
};

// How a view comes into the tree and leaves it when the change is animated (the framework's
// AnyTransition). An inserted view animates from the insertion's modified state to itself; a
// removed view stays drawn where it was while it animates to the removal's modified state, and
// leaves the tree after. A view without a transition of its own uses opacity(). Without an
// animation, insertion and removal show at once.
class AnyTransition {
 public:
  // No change: the view appears and goes at once, even under an animation's timing.
  static AnyTransition identity();
  // Fades in and out.
  static AnyTransition opacity();
  // Comes in from, and goes out towards, `edge`: moved by its own size beyond that side.
  static AnyTransition move(Edge edge);
  // Grows from and shrinks to nothing about its centre.
  static AnyTransition scale();
  // Grows from and shrinks to `scale` times its size about `anchor`.
  static AnyTransition scale(double scale, UnitPoint anchor = UnitPoint::center());
  // Comes in from the leading side and goes out towards the trailing side.
  static AnyTransition slide();
  // One transition for insertion and another for removal.
  static AnyTransition asymmetric(const AnyTransition& insertion, const AnyTransition& removal);

  // Both this transition's changes and `other`'s, together.
  AnyTransition combined(const AnyTransition& other) const;

  // The changes of the modified state, applied in this order.
  const std::vector<TransitionEffect>& insertion() const { return insertion_; }
  const std::vector<TransitionEffect>& removal() const { return removal_; }

  friend bool operator==(const AnyTransition&, const AnyTransition&) = default;

 private:
  AnyTransition(std::vector<TransitionEffect> insertion, std::vector<TransitionEffect> removal)
      : insertion_(std::move(insertion)), removal_(std::move(removal)) {}
  static AnyTransition symmetric(const TransitionEffect& effect);

  std::vector<TransitionEffect> insertion_;
  std::vector<TransitionEffect> removal_;
};

}  // namespace platform::swiftui
