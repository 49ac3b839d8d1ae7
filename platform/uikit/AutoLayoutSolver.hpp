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
//     content hugging priority and "size ≥ intrinsic" at its compression resistance priority.
// A priority of 1000 is required; lower ones are weights (see layout::strength::fromPriority), so a
// conflict goes to the higher priority. A required constraint that contradicts the required ones
// taken before it is left out, as the platform breaks a constraint it cannot satisfy (it is tried
// again once another constraint goes away).
// What the constraints leave open keeps the value the view had: unknowns are offsets from the
// frames the views had when the system was made, and an undetermined offset stays zero. Where a
// constraint leaves the choice, positions are determined before sizes (a view pinned by its
// trailing edge only moves).
// Heights that follow widths (UIView::intrinsicContentSizeForWidth) are solved again once the
// widths are known, and the pass repeats when applying the frames changed an intrinsic size
// (a label that takes its wrapping width from its bounds).
// Only V's direct subviews are moved, through setBounds and then setFrame; each lays out its own
// subviews in its own pass. Leading and trailing are left and right.
//
// V keeps its system between passes. A pass compares what each constraint depends on (its fields,
// the frames of the views outside the scope it names, V's bounds) and each view's intrinsic size
// and priorities with what the system holds, and removes and adds only what changed, which the
// solver does incrementally. A different scope (a view added, removed or switched to or from
// constraints) or a direct subview moved by hand since the last pass makes a new system.
class AutoLayoutSolver {
 public:
  static void layoutSubviewsOf(UIView& view);
  // The size of `view` under its scope's constraints, with its own width and height free but held
  // to `target` at the given priorities; nothing is moved.
  static CGSize fittingSizeOf(UIView& view, CGSize target, UILayoutPriority horizontalPriority,
                              UILayoutPriority verticalPriority);
};

}  // namespace platform
