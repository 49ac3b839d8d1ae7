/*
 * Places one content child shifted by the scroll offset, tells the engine where each scroll view
 * ended up, and confines drawing and touches to the frame. arrange clamps the offset kept by the
 * graph without writing it back; visibleForChildren later reads the applied offset from the
 * content's origin and records it with the frame and content size. It also narrows the visible
 * part passed down, which bounds how much lazy content is built.
 */
#include "platform/swiftui/layout/ScrollViewLayout.hpp"

#include <algorithm>
#include <cmath>

#include "platform/quartz/CGContext.hpp"
#include "platform/swiftui/ScrollView.hpp"
#include "platform/swiftui/ViewGraph.hpp"
#include "platform/swiftui/ViewLayout.hpp"
#include "platform/swiftui/ViewRenderer.hpp"

namespace platform::swiftui {

namespace {

// An infinite length is treated as none, so that the scroll view falls back on its content's size
// and never becomes infinite through the offer.
std::optional<double> finiteOrNone(const std::optional<double>& length) {
  return length && std::isfinite(*length) ? length : std::nullopt;
}

}  // namespace

const ScrollViewLayout& ScrollViewLayout::shared() {
  static const ScrollViewLayout kind;
  return kind;
}

Arrangement ScrollViewLayout::arrange(const LayoutElement& element, const ProposedSize& p,
                                      ViewLayout& engine) const {
  const ViewNode& node = *element.node;
  // Without content the size is zero; visibleForChildren checks for the missing slot as well.
  if (node.children.empty()) return {};
  Axis axis = node.sourceAs<ScrollView>()->axis();
  ChildSlot content =
      engine.slot(LayoutElement::whole(node.children[0]),
                  proposalOn(axis, std::nullopt, finiteOrNone(acrossAxis(p, axis))), CGPointZero);
  CGSize contentSize = content.frame.size;
  CGSize size{finiteOrNone(p.width).value_or(contentSize.width),
              finiteOrNone(p.height).value_or(contentSize.height)};
  // An engine without a graph lays the content out unscrolled.
  CGPoint requested = engine.graph() ? engine.graph()->scrollOffset(node.identity) : CGPointZero;
  double along = alongAxis(CGSize{requested.x, requested.y}, axis);
  // Content of 500 in a frame of 200 can scroll by 300, so a request for 350 places the content at
  // -300. Content shorter than the frame gives a limit of 0 and stays at the start.
  double limit = std::max(0.0, alongAxis(contentSize, axis) - alongAxis(size, axis));
  double offset = std::clamp(std::isfinite(along) ? along : 0.0, 0.0, limit);
  // Negative when the content is wider than the frame, which then overhangs equally on both sides.
  double centred = (acrossAxis(size, axis) - acrossAxis(contentSize, axis)) / 2;
  content.frame.origin = pointOn(axis, -offset, centred);
  return {size, {content}};
}

CGRect ScrollViewLayout::visibleForChildren(const PlacedView& placed, const CGRect& visible,
                                            ViewLayout& engine) const {
  const Arrangement& arrangement = engine.arrange(placed.element(), placed.proposal);
  if (arrangement.children.empty()) return visible;
  const ChildSlot& content = arrangement.children[0];
  // A positive origin, as centring narrower content gives, counts as an offset of 0.
  engine.recordScrollView(placed.node->identity,
                          {placed.frame,
                           content.frame.size,
                           {-content.frame.origin.x < 0 ? 0 : -content.frame.origin.x,
                            -content.frame.origin.y < 0 ? 0 : -content.frame.origin.y}});
  Axis axis = placed.node->sourceAs<ScrollView>()->axis();
  CGRect shown = CGRectIntersection(placed.frame, visible);
  // An empty intersection may have no usable origin; an empty rectangle at the frame's own origin
  // still lets the margin below apply.
  if (CGRectIsEmpty(shown)) shown = CGRect{placed.frame.origin, CGSizeZero};
  // Lazy content builds a margin beyond what is on screen along the axis.
  return axis == Axis::vertical ? CGRectInset(shown, 0, -ViewLayout::kLazyMargin)
                                : CGRectInset(shown, -ViewLayout::kLazyMargin, 0);
}

void ScrollViewLayout::draw(const PlacedView& placed, ViewRenderer& renderer) const {
  CGContext& context = renderer.context();
  context.saveGState();
  context.clipToRect(renderer.frameOf(placed));
  renderer.drawChildren(placed);
  context.restoreGState();
}

bool ScrollViewLayout::admitsTouch(const PlacedView& placed, CGPoint point) const {
  return CGRectContainsPoint(placed.frame, point);
}

}  // namespace platform::swiftui
