/*
 * Routes the switch's value-changed event back to the switch itself and from there to a stored
 * callback.
 */
#include "Corvane/controls/UIActionSwitch.hpp"

namespace corvane {

std::shared_ptr<UIActionSwitch> UIActionSwitch::make(const platform::CGRect& frame) {
  return create<UIActionSwitch>(frame);
}

std::shared_ptr<UIActionSwitch> UIActionSwitch::makeWithCoder(platform::NSCoder&) {
  return create<UIActionSwitch>(platform::CGRectZero);
}

void UIActionSwitch::initialize() {
  platform::UISwitch::initialize();
  addTarget(shared_from_this(),
            platform::Selector::make("didChangeValue", &UIActionSwitch::didChangeValue),
            platform::UIControlEventValueChanged);
}

void UIActionSwitch::didChangeValue() {
  // The local copy stays valid even if the callback sets a new or empty action.
  Action action = action_;
  if (action) action(sharedAs<UIActionSwitch>());
}

}  // namespace corvane
