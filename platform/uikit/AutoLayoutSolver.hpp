#pragma once

namespace platform {

class UIView;

// Places subviews from the active constraints: the layout step of UIView::layoutSubviews.
//
// For a view V, the subviews of V that do not translate their autoresizing mask into constraints
// are placed from the active constraints that mention them, held by V, V's ancestors or the
// subviews themselves. Each axis of each subview has four quantities (minimum edge, centre,
// maximum edge, size); any two known ones give the others. Solving runs in rounds:
//   1. equality constraints, higher priority first: a constraint whose one side is known fixes the
//      other side's quantity if that is still unknown (views outside the set count as known, at
//      their current frame converted into V's coordinates);
//   2. still-unknown sizes take the intrinsic content size, where the view has one;
//   3. inequality constraints fix quantities that are still unknown to their bound;
//   4. whatever stays unknown keeps the current frame's value.
// A quantity fixed once is not changed by lower-priority or later constraints: conflicting
// constraints resolve to the first one applied instead of failing. Leading and trailing are left
// and right.
class AutoLayoutSolver {
 public:
  static void layoutSubviewsOf(UIView& view);
};

}  // namespace platform
