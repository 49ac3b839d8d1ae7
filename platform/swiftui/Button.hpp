#pragma once

#include <functional>

#include "platform/swiftui/Text.hpp"
#include "platform/swiftui/ViewBase.hpp"

namespace platform::swiftui {

// Button(action:label:): its label, tinted with the accent colour unless the label sets its own
// foreground style; a tap inside the label's frame runs the action on the main thread.
class Button final : public ViewBase<Button> {
 public:
  Button(std::function<void()> action, AnyView label)
      : action_(std::move(action)), label_(std::move(label)) {}
  // Button(_ titleKey:action:): a text label.
  Button(LocalizedStringKey title, std::function<void()> action)
      : action_(std::move(action)), label_(Text(std::move(title))) {}

  const std::function<void()>& action() const { return action_; }
  const AnyView& label() const { return label_; }

  ViewNode makeNode(const EnvironmentValues& environment) const override;
  std::string typeName() const override { return "Button"; }

 private:
  std::function<void()> action_;
  AnyView label_;
};

}  // namespace platform::swiftui
