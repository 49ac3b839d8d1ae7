#pragma once

#include "platform/quartz/CGGeometry.hpp"
#include "platform/uikit/NSLayoutConstraint.hpp"

namespace platform {

class UIView;

// Auto Layout for one view: the layout step of UIView::layoutSubviews and the fitting sizes of
// UIView::systemLayoutSizeFittingSize, both solved by the simplex solver of platform/uikit/layout.
//
// The scope of a view V is every subview of V that does not translate its autoresizing mask into
// constraints, and, within those, their own such subviews, down the tree: one system holds them
// all, so a subview may take its size from what it contains. Each view of the scope has four
// unknowns in V's bounds coordinates (left, top, width, height). The system holds
//   - the active constraints that mention a view of the scope, held by V, V's ancestors or a view
//     of the scope; views outside the scope (V's ancestors, its siblings, views that translate
//     their mask) stand at their current frames, and V itself at its bounds;
//   - for each view of the scope with an intrinsic size, per axis, "size ≤ intrinsic" at its
//     content hugging priority and "size ≥ intrinsic" at its compression resistance priority;
//   - faint wishes to keep each view's current size, then position, weaker than any priority, so
//     that what the constraints leave open stays as it was.
// A priority of 1000 is required; lower ones are weights (see layout::strength::fromPriority), so a
// conflict goes to the higher priority. A required constraint that contradicts the required ones
// taken before it is left out, as the platform breaks a constraint it cannot satisfy.
// Heights that follow widths (UIView::intrinsicContentSizeForWidth) are solved again once the
// widths are known, and the pass repeats when applying the frames changed an intrinsic size.
// Only V's direct subviews are moved; each lays out its own subviews in its own pass.
// Leading and trailing are left and right.
class AutoLayoutSolver {
 public:
  static void layoutSubviewsOf(UIView& view);
  // The size of `view` under its scope's constraints, with its own width and height free but held
  // to `target` at the given priorities; nothing is moved.
  static CGSize fittingSizeOf(UIView& view, CGSize target, UILayoutPriority horizontalPriority,
                              UILayoutPriority verticalPriority);
};

}  // namespace platform
