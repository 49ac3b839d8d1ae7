/*
 * Lays out horizontal and vertical stacks and groups with one algorithm, written in terms of along
 * and across the axis. arrange first flattens the node into the children that take a place, then
 * shareAlong settles their sizes, and last the children are put one after another in their
 * original order. Sizing goes in a different order from placing, so the slots from shareAlong are
 * indexed by child and their origins are still zero.
 */
#include "platform/swiftui/layout/StackLayout.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>

#include "platform/swiftui/HStack.hpp"
#include "platform/swiftui/NodeModifiers.hpp"
#include "platform/swiftui/VStack.hpp"
#include "platform/swiftui/ViewLayout.hpp"

namespace platform::swiftui {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A node with modifiers stays a single child of the stack, whatever its kind, so that they apply
// to it as a whole.
bool flattens(const ViewNode& node) {
  return node.modifiers.empty() && kindOf(LayoutElement::whole(node)).flattensIntoStack();
}

// With a modifier, even an empty view keeps its slot and the spacing beside it.
bool takesNoPlace(const ViewNode& node) {
  return node.modifiers.empty() && kindOf(LayoutElement::whole(node)).isEmpty();
}

}  // namespace

const StackLayout& StackLayout::horizontal() {
  static const StackLayout kind(Axis::horizontal, false);
  return kind;
}

const StackLayout& StackLayout::vertical() {
  static const StackLayout kind(Axis::vertical, false);
  return kind;
}

// Groups run down the vertical axis; arrange gives them the default spacing and centres them
// across, their source being neither stack type.
const StackLayout& StackLayout::group() {
  static const StackLayout kind(Axis::vertical, true);
  return kind;
}

// Walks depth first, so nested groups are opened in place and the children keep their reading
// order. The pointers lead into the node's own tree and hold only as long as it does.
std::vector<const ViewNode*> StackLayout::stackChildren(const ViewNode& node) {
  std::vector<const ViewNode*> children;
  std::function<void(const ViewNode&)> add = [&](const ViewNode& child) {
    if (flattens(child)) {
      for (const auto& grandchild : child.children) add(grandchild);
    } else if (!takesNoPlace(child)) {
      children.push_back(&child);
    }
  };
  for (const auto& child : node.children) add(child);
  return children;
}

std::vector<ChildSlot> StackLayout::shareAlong(const std::vector<const ViewNode*>& children,
                                               Axis axis, double spacing, const ProposedSize& p,
                                               ViewLayout& engine) {
  std::vector<ChildSlot> sizes(children.size());
  auto element = [&](std::size_t i) { return LayoutElement::whole(*children[i], axis); };
  auto cross = acrossAxis(p, axis);
  auto offered = alongAxis(p, axis);
  // Without a finite length there is nothing to divide, so each child gets the same offer.
  if (!offered || !std::isfinite(*offered)) {
    for (std::size_t i = 0; i < children.size(); ++i) {
      sizes[i] = engine.slot(element(i), proposalOn(axis, offered, cross), CGPointZero);
    }
    return sizes;
  }
  // Higher layout priorities choose first; within a priority the least flexible children choose
  // first. Spacers come last and share what the others leave, so the others are offered the
  // space less the spacers' minimum lengths, and less the least the lower priorities need.
  std::vector<double> flexibility(children.size()), smallest(children.size());
  std::vector<double> priority(children.size());
  std::vector<bool> spacer(children.size());
  for (std::size_t i = 0; i < children.size(); ++i) {
    // A spacer with modifiers is sized like an ordinary child.
    spacer[i] = children[i]->modifiers.empty() && kindOf(element(i)).isSpacer();
    const auto* p = children[i]->modifier<LayoutPriorityModifier>();
    priority[i] = p ? p->priority : 0;
    smallest[i] = alongAxis(engine.sizeOf(element(i), proposalOn(axis, 0.0, cross)), axis);
    // Spacers are sorted last whatever their flexibility, so their largest size need not be
    // measured.
    if (spacer[i]) continue;
    double largest = alongAxis(engine.sizeOf(element(i), proposalOn(axis, kInfinity, cross)), axis);
    // Infinite for a child that takes whatever it is offered, which puts it behind the fixed ones
    // of its priority.
    flexibility[i] = largest - smallest[i];
  }
  std::vector<std::size_t> order(children.size());
  std::iota(order.begin(), order.end(), 0);
  // The sort is stable: equally flexible children of one priority choose in child order.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (spacer[a] != spacer[b]) return !spacer[a];
    if (priority[a] != priority[b]) return priority[a] > priority[b];
    return flexibility[a] < flexibility[b];
  });
  double remaining = *offered;
  // The gaps are fixed, so they come off before anything is shared.
  if (children.size() > 1) remaining -= spacing * static_cast<double>(children.size() - 1);
  // What the children not yet sized need at least (spacers included).
  double reserved = 0;
  for (double s : smallest) reserved += s;
  for (std::size_t k = 0; k < order.size(); ++k) {
    std::size_t i = order[k];
    // The child about to choose no longer needs its own minimum held back.
    reserved -= smallest[i];
    // Those of the same priority share equally what the others leave.
    std::size_t peers = 1;
    // The peers' minimums are still in `reserved` but are met out of the equal shares, so they are
    // taken out again below.
    double peersMinimum = 0;
    for (std::size_t j = k + 1; j < order.size(); ++j) {
      std::size_t other = order[j];
      // Peers stand together in `order`, so the first child that differs ends the scan.
      if (spacer[other] != spacer[i] || (!spacer[i] && priority[other] != priority[i])) break;
      ++peers;
      peersMinimum += smallest[other];
    }
    // Offered 100 with spacing 5, take a fixed child of 20, a fully flexible one with minimum 0
    // and a spacer of minimum 10. After the gaps 90 remain: the fixed child is offered (90 - 10) /
    // 2 = 40 and takes 20, the flexible one gets 70 - 10 = 60, and the spacer the last 10.
    double share =
        std::max(0.0, (remaining - (reserved - peersMinimum)) / static_cast<double>(peers));
    sizes[i] = engine.slot(element(i), proposalOn(axis, share, cross), CGPointZero);
    // What the child took counts, not what it was offered, so unused space passes to later
    // children. An oversized child can make this negative, and the later shares are then held at
    // 0.
    remaining -= alongAxis(sizes[i].frame.size, axis);
  }
  return sizes;
}

Arrangement StackLayout::arrange(const LayoutElement& element, const ProposedSize& p,
                                 ViewLayout& engine) const {
  const ViewNode& node = *element.node;
  double spacing = VStack::kDefaultSpacing;
  double acrossFraction = 0.5;
  if (const auto* h = node.sourceAs<HStack>()) {
    spacing = h->spacing();
    acrossFraction = alignmentFraction(h->alignment());
  } else if (const auto* v = node.sourceAs<VStack>()) {
    spacing = v->spacing();
    acrossFraction = alignmentFraction(v->alignment());
  }
  auto children = stackChildren(node);
  Arrangement result;
  result.children = shareAlong(children, axis_, spacing, p, engine);
  // The stack's size comes from its children, not from the proposal, and so can be smaller or
  // larger than the space offered.
  double total = 0, cross = 0;
  for (const auto& child : result.children) {
    total += alongAxis(child.frame.size, axis_);
    cross = std::max(cross, acrossAxis(child.frame.size, axis_));
  }
  if (children.size() > 1) total += spacing * static_cast<double>(children.size() - 1);
  result.size = sizeOn(axis_, total, cross);
  double cursor = 0;
  for (auto& child : result.children) {
    CGSize s = child.frame.size;
    // A child 30 across in a stack 50 across is moved by 20 * 0.5 = 10 when centred.
    child.frame.origin = pointOn(axis_, cursor, (cross - acrossAxis(s, axis_)) * acrossFraction);
    cursor += alongAxis(s, axis_) + spacing;
  }
  return result;
}

}  // namespace platform::swiftui
