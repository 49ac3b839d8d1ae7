#pragma once

#include <vector>

#include "platform/swiftui/layout/LayoutKind.hpp"

namespace platform::swiftui {

// HStack and VStack (and ForEach or a group on their own, as a vertical stack): children side by
// side along the axis, `spacing` apart, aligned across. The length along the axis is shared
// among the children from the least flexible to the most (a child's flexibility is how much its
// length changes between a proposal of 0 and of infinity), each taking what it needs of an equal
// share of what is left after the spacers' minimum lengths; spacers come last and share the rest.
// Unmodified ForEach and group children contribute their own children; unmodified empty views
// take no place.
class StackLayout final : public LayoutKind {
 public:
  static const StackLayout& horizontal();
  static const StackLayout& vertical();
  // ForEach: flattens into an enclosing stack; alone, a vertical stack.
  static const StackLayout& group();

  Arrangement arrange(const LayoutElement& element, const ProposedSize& proposal,
                      ViewLayout& engine) const override;
  bool flattensIntoStack() const override { return flattens_; }

  // The children a stack lays out for `node` (flattened, empty views dropped).
  static std::vector<const ViewNode*> stackChildren(const ViewNode& node);
  // The slots of `children` sharing `proposal` along `axis`, in order (sized, at the origin).
  static std::vector<ChildSlot> shareAlong(const std::vector<const ViewNode*>& children, Axis axis,
                                           double spacing, const ProposedSize& proposal,
                                           ViewLayout& engine);

 private:
  StackLayout(Axis axis, bool flattens) : axis_(axis), flattens_(flattens) {}
  Axis axis_;
  bool flattens_;
};

}  // namespace platform::swiftui
