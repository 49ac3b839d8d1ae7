#include "platform/swiftui/layout/OffsetLayout.hpp"

#include "platform/swiftui/NodeModifiers.hpp"
#include "platform/swiftui/ViewLayout.hpp"

namespace platform::swiftui {

const OffsetLayout& OffsetLayout::shared() {
  static const OffsetLayout kind;
  return kind;
}

Arrangement OffsetLayout::arrange(const LayoutElement& element, const ProposedSize& p,
                                  ViewLayout& engine) const {
  const auto& offset = *static_cast<const OffsetModifier*>(element.modifier());
  // The size stays the content's; the content moves (mirrored right to left, like any child).
  ChildSlot content = engine.slot(element.inner(), p, {offset.x, offset.y});
  return {content.frame.size, {content}};
}

}  // namespace platform::swiftui
