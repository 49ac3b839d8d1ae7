/*
 * Turns a node tree into placed frames for one size. The constructor works out the safe area,
 * offers the root its space and centres the size it chooses; place then walks down, writing each
 * frame in the root's coordinates. The arithmetic belongs to each element's layout kind, which is
 * handed this object to measure and arrange with. Arrangements, texts and lazy rows are cached by
 * node address, so the nodes must stay alive and unmoved while this object is used.
 */
#include "platform/swiftui/ViewLayout.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "platform/quartz/TextLayout.hpp"
#include "platform/swiftui/NodeModifiers.hpp"
#include "platform/swiftui/Text.hpp"
#include "platform/swiftui/ViewGraph.hpp"
#include "platform/swiftui/layout/LazyRowHeights.hpp"
#include "platform/swiftui/layout/TextViewLayout.hpp"

namespace platform::swiftui {

namespace {

// How long a nil proposal is in the cache's key.
constexpr double kUnspecified = -1;

double keyOf(const std::optional<double>& length) { return length ? *length : kUnspecified; }

// An infinite or NaN length becomes 0, which keeps the bounds finite for the subtractions and
// centring that follow.
double usable(double length) { return std::isfinite(length) ? length : 0; }

// Everything: what a lazy container outside any scroll view sees.
const CGRect kEverything{-1e15, -1e15, 2e15, 2e15};

}  // namespace

std::size_t ViewLayout::KeyHash::operator()(const Key& k) const {
  std::size_t h = std::hash<const void*>()(k.node);
  auto mix = [&](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  mix(k.level);
  mix(std::hash<double>()(k.width));
  mix(std::hash<double>()(k.height));
  // The axis is -1 when there is none, so adding 1 keeps the value from wrapping in the unsigned
  // cast.
  mix(static_cast<std::size_t>(k.axis + 1));
  return h;
}

ViewLayout::ViewLayout(const ViewNode& root, CGSize size, ViewGraph* graph,
                       LayoutDirection direction, EdgeInsets safeArea)
    : graph_(graph), bounds_{0, 0, usable(size.width), usable(size.height)} {
  bool rightToLeft = direction == LayoutDirection::rightToLeft;
  // Insets are given as leading and trailing, but frames run from the left: leading 10 and
  // trailing 20 become left 20 and right 10 in right to left.
  double left = rightToLeft ? safeArea.trailing : safeArea.leading;
  double right = rightToLeft ? safeArea.leading : safeArea.trailing;
  safe_ = CGRect{left, safeArea.top, std::max(0.0, bounds_.size.width - left - right),
                 std::max(0.0, bounds_.size.height - safeArea.top - safeArea.bottom)};
  // The root takes the safe area's part of the space, less the edges it ignores.
  CGRect space = safe_;
  if (const auto* ignores = root.modifier<IgnoresSafeAreaModifier>()) {
    auto lifts = [&](Edge edge) { return ignores->edges.contains(edge); };
    // Each ignored edge moves out to the bounds on its own. With height 800 and insets of 50 and
    // 30, the safe span is 50 to 770; ignoring only the bottom makes it 50 to 800.
    double minX = lifts(rightToLeft ? Edge::trailing : Edge::leading) ? 0 : CGRectGetMinX(safe_);
    double maxX = lifts(rightToLeft ? Edge::leading : Edge::trailing) ? bounds_.size.width
                                                                      : CGRectGetMaxX(safe_);
    double minY = lifts(Edge::top) ? 0 : CGRectGetMinY(safe_);
    double maxY = lifts(Edge::bottom) ? bounds_.size.height : CGRectGetMaxY(safe_);
    space = CGRect{minX, minY, maxX - minX, maxY - minY};
  }
  ProposedSize offer{space.size.width, space.size.height};
  LayoutElement element = LayoutElement::whole(root);
  // The root may choose a size other than the offer. One 340 wide in a space of 300 starts 20
  // before it and overhangs both sides equally.
  CGSize chosen = sizeOf(element, offer);
  // The root is placed in the middle of its space, as a hosting view centres its content.
  CGPoint origin{space.origin.x + (space.size.width - chosen.width) / 2,
                 space.origin.y + (space.size.height - chosen.height) / 2};
  place(ChildSlot{element, offer, CGRect{origin, chosen}}, CGPointZero, direction, kEverything,
        root_);
}

// Compares edges in the root's coordinates, where the safe area is kept, and returns a slot in the
// parent's.
ChildSlot ViewLayout::extendedOverSafeArea(const ChildSlot& slot, CGPoint parentOrigin,
                                           LayoutDirection direction) {
  // Half a point of slack lets an edge that is slightly off still count as touching: with a safe
  // top of 50, a child at 50.4 extends and one at 51 does not.
  constexpr double kReach = 0.5;
  bool rightToLeft = direction == LayoutDirection::rightToLeft;
  CGRect f = CGRectOffset(slot.frame, parentOrigin.x, parentOrigin.y);
  double minX = CGRectGetMinX(f), maxX = CGRectGetMaxX(f);
  double minY = CGRectGetMinY(f), maxY = CGRectGetMaxY(f);
  const EdgeSet& edges = slot.ignoresSafeArea;
  if (edges.contains(rightToLeft ? Edge::trailing : Edge::leading) &&
      minX <= CGRectGetMinX(safe_) + kReach) {
    // Taking the minimum keeps a frame that already starts outside the bounds from being pulled
    // back in.
    minX = std::min(minX, 0.0);
  }
  if (edges.contains(rightToLeft ? Edge::leading : Edge::trailing) &&
      maxX >= CGRectGetMaxX(safe_) - kReach) {
    maxX = std::max(maxX, bounds_.size.width);
  }
  if (edges.contains(Edge::top) && minY <= CGRectGetMinY(safe_) + kReach) {
    minY = std::min(minY, 0.0);
  }
  if (edges.contains(Edge::bottom) && maxY >= CGRectGetMaxY(safe_) - kReach) {
    maxY = std::max(maxY, bounds_.size.height);
  }
  // Exact comparison works because an edge that did not move still holds the value read from the
  // frame. The unchanged slot then needs no second measurement.
  if (minX == CGRectGetMinX(f) && maxX == CGRectGetMaxX(f) && minY == CGRectGetMinY(f) &&
      maxY == CGRectGetMaxY(f)) {
    return slot;
  }
  // The child is measured again with the larger proposal and may still choose less. Under a parent
  // at y 50, a top moved to 0 becomes -50 in the slot.
  return this->slot(slot.element, {maxX - minX, maxY - minY},
                    {minX - parentOrigin.x, minY - parentOrigin.y}, slot.role);
}

ViewLayout::~ViewLayout() = default;

CGSize ViewLayout::sizeThatFits(const ViewNode& node, ProposedSize proposal) {
  return sizeOf(LayoutElement::whole(node), proposal);
}

const Arrangement& ViewLayout::arrange(const LayoutElement& element, const ProposedSize& proposal) {
  // The axis is part of the key, so a node arranged under different stack axes gets separate
  // entries.
  Key key{element.node, element.level, keyOf(proposal.width), keyOf(proposal.height),
          element.stackAxis ? static_cast<int>(*element.stackAxis) : -1};
  auto found = arrangements_.find(key);
  if (found != arrangements_.end()) return found->second;
  // The kind may arrange other elements through this object and so add entries; this one is stored
  // only once its result is complete.
  Arrangement result = kindOf(element).arrange(element, proposal, *this);
  // Element references stay valid: the map's values do not move when it grows.
  return arrangements_.emplace(key, std::move(result)).first->second;
}

ChildSlot ViewLayout::slot(const LayoutElement& element, const ProposedSize& proposal,
                           CGPoint origin, PlacedView::Role role) {
  return ChildSlot{element, proposal, CGRect{origin, sizeOf(element, proposal)}, role};
}

void ViewLayout::place(const ChildSlot& slot, CGPoint parentOrigin, LayoutDirection direction,
                       const CGRect& visible, PlacedView& out) {
  // These fields are filled first because visibleForChildren below is given `out`.
  out.node = slot.element.node;
  out.level = slot.element.level;
  out.role = slot.role;
  out.proposal = slot.proposal;
  out.stackAxis = slot.element.stackAxis;
  out.direction = direction;
  out.frame = CGRect{{parentOrigin.x + slot.frame.origin.x, parentOrigin.y + slot.frame.origin.y},
                     slot.frame.size};
  const LayoutKind& kind = kindOf(slot.element);
  CGRect childVisible = kind.visibleForChildren(out, visible, *this);
  // The visible area is shifted into the element's own coordinates. A result from here depends on
  // what is visible, so it is used for this placement and not cached.
  std::optional<Arrangement> lazy = kind.arrangeVisible(
      slot.element, slot.proposal,
      CGRectOffset(childVisible, -out.frame.origin.x, -out.frame.origin.y), *this);
  const Arrangement& arrangement = lazy ? *lazy : arrange(slot.element, slot.proposal);
  LayoutDirection inner = kind.directionForChildren(slot.element, direction);
  bool mirrored = inner == LayoutDirection::rightToLeft;
  // Sized before the recursion, so the references passed down do not move while they are being
  // filled.
  out.children.resize(arrangement.children.size());
  for (std::size_t i = 0; i < arrangement.children.size(); ++i) {
    // A copy, because the arrangement may be the cached one and the changes below apply to this
    // placement only.
    ChildSlot child = arrangement.children[i];
    // Right to left, a container mirrors the positions it gives; each child keeps its width.
    if (mirrored) {
      // In a container 300 wide, a child at 10 with width 100 moves to 190. This comes before the
      // safe area step, which tests left and right edges as they are drawn.
      child.frame.origin.x = out.frame.size.width - child.frame.origin.x - child.frame.size.width;
    }
    if (!(child.ignoresSafeArea == EdgeSet::none())) {
      child = extendedOverSafeArea(child, out.frame.origin, inner);
    }
    place(child, out.frame.origin, inner, childVisible, out.children[i]);
  }
}

const TextLayout& ViewLayout::textLayout(const ViewNode& textNode, double width) {
  // Zero, negative, infinite and NaN widths all become 0 and share one cache entry per node.
  double limit = std::isfinite(width) && width > 0 ? width : 0;
  auto& slot = texts_[{&textNode, limit}];
  if (!slot) {
    // The node's source must be a Text, as the result of sourceAs is dereferenced unchecked.
    // Holding the layout by pointer keeps returned references valid as the cache grows.
    slot =
        std::make_unique<TextLayout>(TextViewLayout::layoutFor(*textNode.sourceAs<Text>(), limit));
  }
  return *slot;
}

const TextLayout& ViewLayout::placedTextLayout(const PlacedView& placed) {
  return textLayout(*placed.node, placed.proposal.width.value_or(0));
}

const ViewNode& ViewLayout::lazyRow(const ViewNode& container, std::size_t index) {
  auto& rows = lazyRows_[&container];
  auto& row = rows[index];
  // Each row is built once per container and index, then reused. It lives behind a pointer because
  // placed views and cache keys hold its address.
  if (!row) {
    row = std::make_unique<ViewNode>(container.lazy->build(index));
    ++builtCount_;
  }
  return *row;
}

LazyRowHeights& ViewLayout::rowHeights(const ViewNode& container) {
  // With a graph, heights are filed under the container's identity and outlast this layout;
  // without one, they go with it.
  if (graph_) return graph_->rowHeights(container.identity);
  auto& own = ownHeights_[&container];
  if (!own) own = std::make_unique<LazyRowHeights>();
  return *own;
}

}  // namespace platform::swiftui
