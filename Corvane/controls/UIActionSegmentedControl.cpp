/*
 * Builds segmented controls from mixed title and image items and turns their value-changed events
 * into a callback through the ordinary target-action path.
 */
#include "Corvane/controls/UIActionSegmentedControl.hpp"

namespace corvane {

std::shared_ptr<UIActionSegmentedControl> UIActionSegmentedControl::makeWithItems(
    const std::vector<Item>& items) {
  auto control = create<UIActionSegmentedControl>(platform::CGRectZero);
  for (const auto& item : items) {
    if (const auto* title = std::get_if<std::string>(&item)) {
      // Inserting at the current count appends, so the segments keep the order of the items.
      control->insertSegmentWithTitle(*title, control->numberOfSegments(), false);
    } else {
      control->insertSegmentWithImage(std::get<std::shared_ptr<platform::UIImage>>(item),
                                      control->numberOfSegments(), false);
    }
  }
  // Sized last, because the intrinsic size depends on the segments just inserted.
  control->setFrame(
      {0, 0, control->intrinsicContentSize().width, control->intrinsicContentSize().height});
  return control;
}

std::shared_ptr<UIActionSegmentedControl> UIActionSegmentedControl::make(
    const platform::CGRect& frame) {
  return create<UIActionSegmentedControl>(frame);
}

std::shared_ptr<UIActionSegmentedControl> UIActionSegmentedControl::makeWithCoder(
    platform::NSCoder&) {
  return create<UIActionSegmentedControl>(platform::CGRectZero);
}

void UIActionSegmentedControl::initialize() {
  platform::UISegmentedControl::initialize();
  // shared_from_this() needs an owning shared_ptr, so this registration cannot move into the
  // constructor.
  addTarget(shared_from_this(),
            platform::Selector::make("didChangeValue", &UIActionSegmentedControl::didChangeValue),
            platform::UIControlEventValueChanged);
}

void UIActionSegmentedControl::didChangeValue() {
  // Calls a copy, so that a callback that replaces the action through setAction does not destroy
  // the function object while it is running.
  Action action = action_;
  if (action) action(sharedAs<UIActionSegmentedControl>());
}

}  // namespace corvane
