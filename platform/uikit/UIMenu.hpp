/*
 * Declares a menu node that adds a child list and option bits to the title and image of its base
 * class. Since the constructor is private, menus come from the static factories, and
 * menuWithChildren is menuWithTitle with an empty title.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/UIMenuElement.hpp"

namespace platform {

// A forward declaration is enough for the return type below; code that uses the action needs the
// full header.
class UIAction;

using UIMenuOptions = unsigned;
// Single bits, to be combined with |: inline display with single selection is 1 | 32 = 33.
inline constexpr UIMenuOptions UIMenuOptionsDisplayInline = 1 << 0;
inline constexpr UIMenuOptions UIMenuOptionsDestructive = 1 << 1;
inline constexpr UIMenuOptions UIMenuOptionsSingleSelection = 1 << 5;

// A menu: a titled list of actions and submenus, immutable once made.
class UIMenu : public UIMenuElement {
 public:
  static std::shared_ptr<UIMenu> menuWithTitle(std::string title,
                                               std::vector<std::shared_ptr<UIMenuElement>> children,
                                               std::shared_ptr<UIImage> image = nullptr,
                                               UIMenuOptions options = 0);
  static std::shared_ptr<UIMenu> menuWithChildren(
      std::vector<std::shared_ptr<UIMenuElement>> children) {
    return menuWithTitle("", std::move(children));
  }

  // The reference is valid only as long as the menu lives.
  const std::vector<std::shared_ptr<UIMenuElement>>& children() const { return children_; }
  UIMenuOptions options() const { return options_; }
  // The first action with `title` in this menu or its submenus (depth first), if any.
  std::shared_ptr<UIAction> actionWithTitle(const std::string& title) const;

 private:
  UIMenu(std::string title, std::shared_ptr<UIImage> image,
         std::vector<std::shared_ptr<UIMenuElement>> children, UIMenuOptions options)
      : UIMenuElement(std::move(title), std::move(image)),
        children_(std::move(children)),
        options_(options) {}

  std::vector<std::shared_ptr<UIMenuElement>> children_;
  UIMenuOptions options_;
};

}  // namespace platform
