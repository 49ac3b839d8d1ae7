#pragma once

#include "platform/swiftui/layout/LayoutKind.hpp"

namespace platform::swiftui {

// ScrollView: takes the space offered and offers its content an unbounded length along its axis
// (the offered length across). The content is placed moved by the scroll offset the graph keeps
// for the scroll view, held within the content; drawing clips to the frame and touches outside it
// reach nothing inside. Lazy content sees the visible part plus a margin along the axis.
class ScrollViewLayout final : public LayoutKind {
 public:
  static const ScrollViewLayout& shared();
  Arrangement arrange(const LayoutElement& element, const ProposedSize& proposal,
                      ViewLayout& engine) const override;
  CGRect visibleForChildren(const PlacedView& placed, const CGRect& visible,
                            ViewLayout& engine) const override;
  void draw(const PlacedView& placed, ViewRenderer& renderer) const override;
  bool admitsTouch(const PlacedView& placed, CGPoint point) const override;
  bool isScrollView() const override { return true; }
};

}  // namespace platform::swiftui
