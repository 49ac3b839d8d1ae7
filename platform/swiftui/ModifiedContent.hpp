#pragma once

#include <memory>

#include "platform/swiftui/AnyView.hpp"
#include "platform/swiftui/ViewBase.hpp"

namespace platform::swiftui {

class NodeModifier;

// A view with one modifier applied: evaluates to the content's node with the modifier appended
// (outermost last). Environment modifiers change the environment the content is evaluated in;
// modifiers with views of their own (background, overlay, mask) evaluate them alongside.
class ModifiedContent final : public ViewBase<ModifiedContent> {
 public:
  ModifiedContent(AnyView content, std::shared_ptr<const NodeModifier> modifier)
      : content_(std::move(content)), modifier_(std::move(modifier)) {}

  const AnyView& content() const { return content_; }
  const std::shared_ptr<const NodeModifier>& modifier() const { return modifier_; }

  ViewNode makeNode(const EnvironmentValues& environment) const override;
  std::string typeName() const override { return "ModifiedContent"; }

 private:
  AnyView content_;
  std::shared_ptr<const NodeModifier> modifier_;
};

template <typename V>
ModifiedContent ModifiableView::animation(const std::optional<Animation>& animation,
                                          const V& value) const {
  return this->animation(animation, AnyEquatable::of(value));
}

}  // namespace platform::swiftui
