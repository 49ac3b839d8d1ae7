/*
 * Answers whatever is proposed with a value-initialised arrangement, which holds no child slots.
 */
#include "platform/swiftui/layout/EmptyLayout.hpp"

namespace platform::swiftui {

const EmptyLayout& EmptyLayout::shared() {
  static const EmptyLayout kind;
  return kind;
}

Arrangement EmptyLayout::arrange(const LayoutElement&, const ProposedSize&, ViewLayout&) const {
  return {};
}

}  // namespace platform::swiftui
