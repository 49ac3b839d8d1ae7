/*
 * Makes buttons whose menu opens on a tap and reports the opening from within the control's event
 * dispatch.
 */
#include "Corvane/controls/UIMenuButton.hpp"

namespace corvane {

std::shared_ptr<UIMenuButton> UIMenuButton::makeWithMenu(
    const std::shared_ptr<platform::UIMenu>& menu) {
  auto button = create<UIMenuButton>(platform::CGRectZero);
  button->setMenu(menu);
  button->setShowsMenuAsPrimaryAction(true);
  return button;
}

void UIMenuButton::sendActionsForControlEvents(platform::UIControlEvents events) {
  // The events form a bit mask, so an opening is noticed even when combined with other events.
  if (events & platform::UIControlEventMenuActionTriggered) {
    auto self = sharedAs<UIMenuButton>();
    if (auto delegate = delegate_.lock()) delegate->didTriggerMenuAction(self);
    // Copied so that the callback may replace openMenuAction_ while it runs.
    OpenMenuAction open = openMenuAction_;
    if (open) open();
  }
  platform::UIButton::sendActionsForControlEvents(events);
}

}  // namespace corvane
