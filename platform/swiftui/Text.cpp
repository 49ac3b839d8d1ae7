/*
 * Turns a text into a node: makeNode copies the Text, fills in the copy's content and style from
 * the environment, and pairs it with the shared TextViewLayout. The original stays unresolved, so
 * it can be evaluated again under another environment.
 */
#include "platform/swiftui/Text.hpp"

#include "platform/foundation/NSBundle.hpp"
#include "platform/swiftui/EnvironmentValues.hpp"
#include "platform/swiftui/ViewNode.hpp"
#include "platform/swiftui/layout/TextViewLayout.hpp"

namespace platform::swiftui {

Text::Text(LocalizedStringKey key) : source_(std::move(key.key)), localized_(true) {}

Text::Text(std::string verbatim) : source_(std::move(verbatim)), localized_(false) {}

ViewNode Text::makeNode(const EnvironmentValues& environment) const {
  auto resolved = std::make_shared<Text>(*this);
  if (localized_) {
    auto bundle = NSBundle::mainBundle();
    // With no main bundle, the key itself is shown.
    resolved->content_ = bundle ? bundle->localizedStringForKey(source_) : source_;
  } else {
    resolved->content_ = source_;
  }
  resolved->font_ = environment.resolvedFont().resolve();
  // Replaces the primary colour that an unevaluated Text holds.
  resolved->color_ = environment.resolvedForeground();
  resolved->alignment_ = environment.multilineTextAlignment;
  resolved->lineLimit_ = environment.lineLimit;
  resolved->direction_ = environment.layoutDirection;
  return ViewNode::make(typeName(), std::move(resolved), &TextViewLayout::shared());
}

}  // namespace platform::swiftui
