#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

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
// frames the views had when the system was made, and an undetermined offset stays zero; a view
// inside another view of the scope is placed relative to that one, so what is left open keeps
// its place in its superview when the superview moves. Where a
// constraint leaves the choice, positions are determined before sizes (a view pinned by its
// trailing edge only moves).
// Heights that follow widths (UIView::intrinsicContentSizeForWidth) are solved again once the
// widths are known, and the pass repeats when applying the frames changed an intrinsic size
// (a label that takes its wrapping width from its bounds).
// V's pass moves only V's direct subviews, through setBounds and then setFrame. Each lays out its
// own subviews in its own pass, which follows V's, and takes their frames from V's solution,
// brought up to date with what changed since (a label that wrapped at the width its container's
// pass gave it), as long as that leaves the views between it and V where V's pass put them: a
// subtree laid out by constraints has one system, at its top, however deep it goes, and views in
// different containers tied to each other are solved together. Otherwise (and after a change of
// the tree, which V's next pass sees to) a view solves its own scope, as V does; V's next pass
// places its subviews from the solution brought up to date. Leading and trailing follow each view's
// effective layout direction (UIView::effectiveUserInterfaceLayoutDirection): left and right, or
// right to left mirrored.
//
// V keeps its system between passes and brings it up to date from a log of what changed
// (constraints activated, deactivated or edited, intrinsic sizes invalidated) and from the places
// its constraints read outside the scope (V's bounds, the frames of views outside it): a pass with
// nothing changed solves nothing. A constraint whose solver form changed in its constant alone
// (its own constant, or a place it reads, moved) is edited in place; what else changed is removed
// and added, which the solver does incrementally; when the log no longer reaches back far enough,
// everything is compared. Only the views whose unknowns moved get new frames. A different scope
// (a view added, removed or switched to or from constraints) or a view of the scope moved by hand
// since it was placed makes a new system.
//
// A constraint the system refuses (a required one that contradicts the required ones taken
// before it, or one whose constant or multiplier is not a finite number) is reported once,
// through the diagnostic handler: by default one line on standard error naming it and the
// constraints it conflicts with.
class AutoLayoutSolver {
 public:
  struct ConstraintConflict {
    std::string reason;
    std::shared_ptr<NSLayoutConstraint> constraint;  // the one refused (none: a size wish)
    std::string description;                         // of the one refused
    std::vector<std::shared_ptr<NSLayoutConstraint>> conflicts;  // the platform constraints
    std::vector<std::string> conflictDescriptions;  // every conflicting one, size wishes too
  };
  using DiagnosticHandler = std::function<void(const ConstraintConflict&)>;
  // Replaces the handler (an empty one restores the line on standard error); returns the one
  // it replaces. Main thread only.
  static DiagnosticHandler setDiagnosticHandler(DiagnosticHandler handler);

  // Told by UIView of what a kept system has to catch up with: a constraint activated,
  // deactivated or changed, an intrinsic size invalidated.
  static void constraintDidChange(const NSLayoutConstraint& constraint);
  static void intrinsicSizeDidChange(const UIView& view);
  // A semantic content attribute changed: leading and trailing may have changed sides.
  static void layoutDirectionDidChange();
  // A subview was added, removed or reordered, or a view switched to or from constraints: kept
  // systems compare their scope again.
  static void hierarchyDidChange();

  static void layoutSubviewsOf(UIView& view);
  // The size of `view` under its scope's constraints, with its own width and height free but held
  // to `target` at the given priorities; nothing is moved.
  static CGSize fittingSizeOf(UIView& view, CGSize target, UILayoutPriority horizontalPriority,
                              UILayoutPriority verticalPriority);
};

}  // namespace platform
