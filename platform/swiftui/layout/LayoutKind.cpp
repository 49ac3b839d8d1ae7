/*
 * Resolves which kind handles an element, supplies the default behaviour kinds inherit, and holds
 * the alignment and axis arithmetic they share. A node is walked from its outermost modifier down
 * to the primitive by lowering the level, and kindOf picks the kind at each step. The defaults
 * pass visibility and direction through unchanged, draw the children and let touches in.
 */
#include "platform/swiftui/layout/LayoutKind.hpp"

#include "platform/swiftui/NodeModifiers.hpp"
#include "platform/swiftui/ViewNode.hpp"
#include "platform/swiftui/ViewRenderer.hpp"
#include "platform/swiftui/layout/StackLayout.hpp"

namespace platform::swiftui {

LayoutElement LayoutElement::whole(const ViewNode& node, std::optional<Axis> stackAxis) {
  return {&node, node.modifiers.size(), stackAxis};
}

// Level n names modifiers[n - 1]. A node with three modifiers starts at level 3 with index 2, and
// level 0 is the primitive, which has none. Callers must check for null unless they know the level
// is above 0.
const NodeModifier* LayoutElement::modifier() const {
  return level == 0 ? nullptr : node->modifiers[level - 1].get();
}

const NodeModifier* PlacedView::modifier() const {
  return level == 0 ? nullptr : node->modifiers[level - 1].get();
}

const LayoutKind& kindOf(const LayoutElement& element) {
  if (element.level > 0) return element.node->modifiers[element.level - 1]->layout();
  // A primitive of the host's own without a kind lays its children out as a vertical stack.
  return element.node->layout ? *element.node->layout : StackLayout::vertical();
}

std::optional<Arrangement> LayoutKind::arrangeVisible(const LayoutElement&, const ProposedSize&,
                                                      const CGRect&, ViewLayout&) const {
  return std::nullopt;
}

CGRect LayoutKind::visibleForChildren(const PlacedView&, const CGRect& visible, ViewLayout&) const {
  return visible;
}

LayoutDirection LayoutKind::directionForChildren(const LayoutElement&,
                                                 LayoutDirection outside) const {
  return outside;
}

void LayoutKind::draw(const PlacedView& placed, ViewRenderer& renderer) const {
  renderer.drawChildren(placed);
}

bool LayoutKind::admitsTouch(const PlacedView&, CGPoint) const { return true; }

double alignmentFraction(HorizontalAlignment a) {
  return a == HorizontalAlignment::leading ? 0 : a == HorizontalAlignment::center ? 0.5 : 1;
}

double alignmentFraction(VerticalAlignment a) {
  return a == VerticalAlignment::top ? 0 : a == VerticalAlignment::center ? 0.5 : 1;
}

// The free space is shared out by the fraction: a child 30 wide in a container 100 wide starts at
// 0, 35 or 70 for leading, centre or trailing. The result is negative when the child is larger.
CGPoint alignedOrigin(CGSize container, CGSize child, Alignment alignment) {
  return {(container.width - child.width) * alignmentFraction(alignment.horizontal),
          (container.height - child.height) * alignmentFraction(alignment.vertical)};
}

double alongAxis(CGSize size, Axis axis) {
  return axis == Axis::horizontal ? size.width : size.height;
}
double acrossAxis(CGSize size, Axis axis) {
  return axis == Axis::horizontal ? size.height : size.width;
}
std::optional<double> alongAxis(const ProposedSize& p, Axis axis) {
  return axis == Axis::horizontal ? p.width : p.height;
}
std::optional<double> acrossAxis(const ProposedSize& p, Axis axis) {
  return axis == Axis::horizontal ? p.height : p.width;
}
// Reverses alongAxis and acrossAxis: on the vertical axis, 30 along and 50 across give width 50
// and height 30. An absent length stays absent.
ProposedSize proposalOn(Axis axis, std::optional<double> along, std::optional<double> across) {
  return axis == Axis::horizontal ? ProposedSize{along, across} : ProposedSize{across, along};
}
CGSize sizeOn(Axis axis, double along, double across) {
  return axis == Axis::horizontal ? CGSize{along, across} : CGSize{across, along};
}
CGPoint pointOn(Axis axis, double along, double across) {
  return axis == Axis::horizontal ? CGPoint{along, across} : CGPoint{across, along};
}

}  // namespace platform::swiftui
