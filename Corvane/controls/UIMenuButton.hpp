#pragma once

#include <functional>
#include <memory>

#include "platform/uikit/UIButton.hpp"
#include "platform/uikit/UIMenu.hpp"

namespace corvane {

class UIMenuButton;

// Told each time a menu button opens its menu.
class UIMenuButtonDelegate {
 public:
  virtual ~UIMenuButtonDelegate() = default;
  virtual void didTriggerMenuAction(const std::shared_ptr<UIMenuButton>& button) = 0;
};

// A button that opens its menu on a plain tap and reports each opening: first to its delegate
// (held weakly), then to `openMenuAction` (held strongly), then the event goes on to the base
// button's handling (its menu-action-triggered targets and actions).
class UIMenuButton : public platform::UIButton {
 public:
  using OpenMenuAction = std::function<void()>;

  // A button at the zero rectangle showing `menu` as its primary action.
  static std::shared_ptr<UIMenuButton> makeWithMenu(const std::shared_ptr<platform::UIMenu>& menu);
  // The same as makeWithMenu.
  static std::shared_ptr<UIMenuButton> make(const std::shared_ptr<platform::UIMenu>& menu) {
    return makeWithMenu(menu);
  }

  explicit UIMenuButton(const platform::CGRect& frame = platform::CGRectZero)
      : platform::UIButton(frame) {}

  std::shared_ptr<UIMenuButtonDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<UIMenuButtonDelegate>& delegate) { delegate_ = delegate; }
  const OpenMenuAction& openMenuAction() const { return openMenuAction_; }
  void setOpenMenuAction(OpenMenuAction action) { openMenuAction_ = std::move(action); }

  // Reports a menu opening (the menu-action-triggered event) before passing every event on.
  void sendActionsForControlEvents(platform::UIControlEvents events) override;

 private:
  std::weak_ptr<UIMenuButtonDelegate> delegate_;
  OpenMenuAction openMenuAction_;
};

}  // namespace corvane
