/*
 * Builds menus and looks up actions by title in their trees.
 */
#include "platform/uikit/UIMenu.hpp"

#include "platform/uikit/UIAction.hpp"

namespace platform {

std::shared_ptr<UIMenu> UIMenu::menuWithTitle(std::string title,
                                              std::vector<std::shared_ptr<UIMenuElement>> children,
                                              std::shared_ptr<UIImage> image,
                                              UIMenuOptions options) {
  // std::make_shared cannot reach the private constructor, hence the plain new.
  return std::shared_ptr<UIMenu>(
      new UIMenu(std::move(title), std::move(image), std::move(children), options));
}

std::shared_ptr<UIAction> UIMenu::actionWithTitle(const std::string& title) const {
  for (const auto& child : children_) {
    // Submenu titles are not compared. A submenu is searched in its place, so its match wins over
    // a later sibling action; null children fail both casts and are skipped.
    if (auto action = std::dynamic_pointer_cast<UIAction>(child)) {
      if (action->title() == title) return action;
    } else if (auto submenu = std::dynamic_pointer_cast<UIMenu>(child)) {
      if (auto found = submenu->actionWithTitle(title)) return found;
    }
  }
  return nullptr;
}

}  // namespace platform
