#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/quartz/CGGeometry.hpp"
#include "platform/swiftui/Alignment.hpp"
#include "platform/swiftui/Edge.hpp"
#include "platform/swiftui/LayoutEnums.hpp"

namespace platform::swiftui {

class NodeModifier;
class ViewLayout;
class ViewRenderer;
struct ViewNode;

// The size a parent offers a child: a length per axis, or none (the child's ideal length), or
// infinity (as much as the child wants).
struct ProposedSize {
  std::optional<double> width;
  std::optional<double> height;
  friend bool operator==(const ProposedSize&, const ProposedSize&) = default;
};

// A node with its innermost `level` modifiers applied (level 0 is the primitive itself, the
// node's full level its number of modifiers), laid out inside a stack along `stackAxis` (spacers
// stretch along it) or outside any stack.
struct LayoutElement {
  const ViewNode* node = nullptr;
  std::size_t level = 0;
  std::optional<Axis> stackAxis;

  // The whole node, with all its modifiers.
  static LayoutElement whole(const ViewNode& node, std::optional<Axis> stackAxis = std::nullopt);
  // The modifier applied at this level (null for the primitive).
  const NodeModifier* modifier() const;
  // The content of the modifier at this level (same node, one level in).
  LayoutElement inner() const { return {node, level - 1, stackAxis}; }
  friend bool operator==(const LayoutElement&, const LayoutElement&) = default;
};

// One laid-out element at `frame` in the coordinates of the laid-out root. Its children are the
// elements inside it: the content of a modifier (with the modifier's own view, for backgrounds,
// overlays and masks), or a container's children.
struct PlacedView {
  enum class Role { content, background, overlay, mask };
  const ViewNode* node = nullptr;
  std::size_t level = 0;
  CGRect frame;
  Role role = Role::content;
  // The proposal the element was sized for, and the stack it is in.
  ProposedSize proposal;
  std::optional<Axis> stackAxis;
  // The layout direction the element was placed in (which side its leading edge is).
  LayoutDirection direction = LayoutDirection::leftToRight;
  // A view that has left the tree and is drawn while its removal transition runs: it takes no
  // touches.
  bool departing = false;
  std::vector<PlacedView> children;

  LayoutElement element() const { return {node, level, stackAxis}; }
  // The modifier applied at this element (null for a primitive).
  const NodeModifier* modifier() const;
};

// Where a container puts one child: the child, the proposal that gave its size, and its origin
// in the container's own bounds, with leading on the left (a right-to-left container is mirrored
// once, by the layout engine).
struct ChildSlot {
  LayoutElement element;
  ProposedSize proposal;
  CGRect frame;
  PlacedView::Role role = PlacedView::Role::content;
  // The edges on which the child extends over the safe area where its frame reaches it.
  EdgeSet ignoresSafeArea = EdgeSet::none();
};

// What an element chooses for a proposal: its size and where its children go in it.
struct Arrangement {
  CGSize size;
  std::vector<ChildSlot> children;
};

// The behaviour of one kind of view or modifier in layout, drawing and hit-testing. Every
// primitive view and every modifier names its kind; the engine, the renderer and hit-testing
// ask only these. Kinds are stateless singletons.
class LayoutKind {
 public:
  virtual ~LayoutKind() = default;

  // The size `element` chooses for `proposal` and the slots of its children. Sizing and placing
  // both come from here, so they cannot disagree.
  virtual Arrangement arrange(const LayoutElement& element, const ProposedSize& proposal,
                              ViewLayout& engine) const = 0;
  // For placing, when the children depend on which part of the element's own bounds is visible
  // (lazy containers build only what falls there): the arrangement for that part, with the size
  // arrange gave. The default (absent) places arrange's children.
  virtual std::optional<Arrangement> arrangeVisible(const LayoutElement& element,
                                                    const ProposedSize& proposal,
                                                    const CGRect& visible,
                                                    ViewLayout& engine) const;
  // The visible part for the children, in root coordinates, given the element placed at `frame`
  // and the part visible around it (scroll views narrow it to themselves).
  virtual CGRect visibleForChildren(const PlacedView& placed, const CGRect& visible,
                                    ViewLayout& engine) const;
  // The layout direction of the children (a direction change sets it).
  virtual LayoutDirection directionForChildren(const LayoutElement& element,
                                               LayoutDirection outside) const;

  // Draws the placed element (the default draws its children).
  virtual void draw(const PlacedView& placed, ViewRenderer& renderer) const;
  // Whether a tap at `point` may reach what is inside the element (clips and scroll views
  // refuse points outside them).
  virtual bool admitsTouch(const PlacedView& placed, CGPoint point) const;

  // Traits the containers ask about their children.
  // A button: a tap inside its frame presses it.
  virtual bool isButton() const { return false; }
  // A spacer: stacks give it what the other children leave.
  virtual bool isSpacer() const { return false; }
  // Contributes its children to the enclosing stack (ForEach, Group) when unmodified.
  virtual bool flattensIntoStack() const { return false; }
  // Takes no place in a stack when unmodified (EmptyView).
  virtual bool isEmpty() const { return false; }
  // A scroll view (hosts find the outermost one for scrolling).
  virtual bool isScrollView() const { return false; }
};

// The kind of an element: its modifier's at that level, the primitive's at level 0.
const LayoutKind& kindOf(const LayoutElement& element);

// Where `child` sits in `container` by `alignment`, leading on the left.
CGPoint alignedOrigin(CGSize container, CGSize child, Alignment alignment);
// 0 for leading, 0.5 for centre, 1 for trailing (top, centre, bottom).
double alignmentFraction(HorizontalAlignment alignment);
double alignmentFraction(VerticalAlignment alignment);
// Lengths along and across an axis.
double alongAxis(CGSize size, Axis axis);
double acrossAxis(CGSize size, Axis axis);
std::optional<double> alongAxis(const ProposedSize& proposal, Axis axis);
std::optional<double> acrossAxis(const ProposedSize& proposal, Axis axis);
ProposedSize proposalOn(Axis axis, std::optional<double> along, std::optional<double> across);
CGSize sizeOn(Axis axis, double along, double across);
CGPoint pointOn(Axis axis, double along, double across);

}  // namespace platform::swiftui
