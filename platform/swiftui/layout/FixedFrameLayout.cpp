/*
 * Sizes content inside a frame whose sides may be given or absent. A given side replaces the
 * proposal on its axis.
 */
#include "platform/swiftui/layout/FixedFrameLayout.hpp"

#include "platform/swiftui/NodeModifiers.hpp"
#include "platform/swiftui/ViewLayout.hpp"

namespace platform::swiftui {

const FixedFrameLayout& FixedFrameLayout::shared() {
  static const FixedFrameLayout kind;
  return kind;
}

Arrangement FixedFrameLayout::arrange(const LayoutElement& element, const ProposedSize& p,
                                      ViewLayout& engine) const {
  const auto& frame = *static_cast<const FrameModifier*>(element.modifier());
  ProposedSize offer{frame.width ? frame.width : p.width, frame.height ? frame.height : p.height};
  ChildSlot content = engine.slot(element.inner(), offer, CGPointZero);
  CGSize s = content.frame.size;
  CGSize size{frame.width.value_or(s.width), frame.height.value_or(s.height)};
  // Content larger than the frame gets a negative origin and hangs over: centred content 140 wide
  // in a frame 100 wide starts at -20.
  content.frame.origin = alignedOrigin(size, s, frame.alignment);
  return {size, {content}};
}

}  // namespace platform::swiftui
