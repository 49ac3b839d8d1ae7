#include "platform/swiftui/ViewLayout.hpp"

#include <cmath>
#include <functional>
#include <limits>

#include "platform/quartz/TextLayout.hpp"
#include "platform/swiftui/Text.hpp"
#include "platform/swiftui/ViewGraph.hpp"
#include "platform/swiftui/layout/LazyRowHeights.hpp"
#include "platform/swiftui/layout/TextViewLayout.hpp"

namespace platform::swiftui {

namespace {

// How long a nil proposal is in the cache's key.
constexpr double kUnspecified = -1;

double keyOf(const std::optional<double>& length) { return length ? *length : kUnspecified; }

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
  mix(static_cast<std::size_t>(k.axis + 1));
  return h;
}

ViewLayout::ViewLayout(const ViewNode& root, CGSize size, ViewGraph* graph,
                       LayoutDirection direction)
    : graph_(graph) {
  ProposedSize offer{usable(size.width), usable(size.height)};
  LayoutElement element = LayoutElement::whole(root);
  CGSize chosen = sizeOf(element, offer);
  // The root is placed in the middle of the space, as a hosting view centres its content.
  CGPoint origin{(usable(size.width) - chosen.width) / 2,
                 (usable(size.height) - chosen.height) / 2};
  place(ChildSlot{element, offer, CGRect{origin, chosen}}, CGPointZero, direction, kEverything,
        root_);
}

ViewLayout::~ViewLayout() = default;

CGSize ViewLayout::sizeThatFits(const ViewNode& node, ProposedSize proposal) {
  return sizeOf(LayoutElement::whole(node), proposal);
}

const Arrangement& ViewLayout::arrange(const LayoutElement& element, const ProposedSize& proposal) {
  Key key{element.node, element.level, keyOf(proposal.width), keyOf(proposal.height),
          element.stackAxis ? static_cast<int>(*element.stackAxis) : -1};
  auto found = arrangements_.find(key);
  if (found != arrangements_.end()) return found->second;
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
  out.node = slot.element.node;
  out.level = slot.element.level;
  out.role = slot.role;
  out.proposal = slot.proposal;
  out.stackAxis = slot.element.stackAxis;
  out.frame = CGRect{{parentOrigin.x + slot.frame.origin.x, parentOrigin.y + slot.frame.origin.y},
                     slot.frame.size};
  const LayoutKind& kind = kindOf(slot.element);
  CGRect childVisible = kind.visibleForChildren(out, visible, *this);
  std::optional<Arrangement> lazy = kind.arrangeVisible(
      slot.element, slot.proposal,
      CGRectOffset(childVisible, -out.frame.origin.x, -out.frame.origin.y), *this);
  const Arrangement& arrangement = lazy ? *lazy : arrange(slot.element, slot.proposal);
  LayoutDirection inner = kind.directionForChildren(slot.element, direction);
  bool mirrored = inner == LayoutDirection::rightToLeft;
  out.children.resize(arrangement.children.size());
  for (std::size_t i = 0; i < arrangement.children.size(); ++i) {
    ChildSlot child = arrangement.children[i];
    // Right to left, a container mirrors the positions it gives; each child keeps its width.
    if (mirrored) {
      child.frame.origin.x = out.frame.size.width - child.frame.origin.x - child.frame.size.width;
    }
    place(child, out.frame.origin, inner, childVisible, out.children[i]);
  }
}

const TextLayout& ViewLayout::textLayout(const ViewNode& textNode, double width) {
  double limit = std::isfinite(width) && width > 0 ? width : 0;
  auto& slot = texts_[{&textNode, limit}];
  if (!slot) {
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
  if (!row) {
    row = std::make_unique<ViewNode>(container.lazy->build(index));
    ++builtCount_;
  }
  return *row;
}

LazyRowHeights& ViewLayout::rowHeights(const ViewNode& container) {
  if (graph_) return graph_->rowHeights(container.identity);
  auto& own = ownHeights_[&container];
  if (!own) own = std::make_unique<LazyRowHeights>();
  return *own;
}

}  // namespace platform::swiftui
