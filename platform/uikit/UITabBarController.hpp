#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/uikit/UITabBar.hpp"
#include "platform/uikit/UIViewController.hpp"

namespace platform {

class UITabBarController;

// What a tab bar controller asks and tells when the user taps a tab. Both methods are optional
// on the platform; the defaults here are what a delegate without them means (select; nothing).
class UITabBarControllerDelegate {
 public:
  virtual ~UITabBarControllerDelegate() = default;
  // Whether a tap on `viewController`'s tab may select it (also asked for the selected tab).
  virtual bool tabBarControllerShouldSelectViewController(
      UITabBarController& /*tabBarController*/,
      const std::shared_ptr<UIViewController>& /*viewController*/) {
    return true;
  }
  // A tap selected `viewController` (also told for a tap on the tab that was already selected).
  virtual void tabBarControllerDidSelectViewController(
      UITabBarController& /*tabBarController*/,
      const std::shared_ptr<UIViewController>& /*viewController*/) {}
};

// A container that shows one of several child controllers, chosen with the tab bar along its
// bottom edge (one tab per controller, showing its tabBarItem: image and title, the controller's
// title when the item has none).
//
// The selected controller's view fills the area above the tab bar; the tab bar is
// UITabBar::kContentHeight points high plus the view's bottom safe area. Selecting in code
// (setSelectedIndex, setSelectedViewController) asks no delegate. A tap on a tab asks the
// delegate's tabBarControllerShouldSelectViewController first; when allowed, a tab other than the
// selected one becomes selected, a tap on the selected tab pops a navigation controller there to
// its root (the platform's reaction to a repeated tap), and the delegate hears
// tabBarControllerDidSelectViewController. The delegate is held weakly. Appearance callbacks go
// to the selected controller only. Main thread only.
class UITabBarController : public UIViewController {
 public:
  static std::shared_ptr<UITabBarController> make();

  UITabBarController();

  const std::vector<std::shared_ptr<UIViewController>>& viewControllers() const {
    return controllers_;
  }
  // Replaces the tabs (null entries and controllers that cannot be children are skipped); the
  // selection stays at its index when that still exists, else the first tab.
  void setViewControllers(const std::vector<std::shared_ptr<UIViewController>>& controllers,
                          bool animated = false);

  // NSNotFound-like when there are no tabs: kNoSelection.
  static constexpr std::size_t kNoSelection = static_cast<std::size_t>(-1);
  std::size_t selectedIndex() const { return selected_; }
  // Selects the tab at `index`; an index without a tab is ignored.
  void setSelectedIndex(std::size_t index);
  std::shared_ptr<UIViewController> selectedViewController() const;
  // Selects `controller` when it is one of the tabs; others are ignored.
  void setSelectedViewController(const std::shared_ptr<UIViewController>& controller);

  const std::shared_ptr<UITabBar>& tabBar() const { return tabBar_; }
  std::shared_ptr<UITabBarControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::weak_ptr<UITabBarControllerDelegate>& delegate) {
    delegate_ = delegate;
  }

  void loadView() override;
  // Places the tab bar and the selected view; the tab buttons are laid out at once, so that a
  // subclass's own layout work that follows sees their frames.
  void viewWillLayoutSubviews() override;

 private:
  void userTappedTab(std::size_t index);
  void showSelectedView(const std::shared_ptr<UIViewController>& previous);
  void refreshTabs();

  std::vector<std::shared_ptr<UIViewController>> controllers_;
  std::size_t selected_ = kNoSelection;
  std::shared_ptr<UITabBar> tabBar_;
  std::weak_ptr<UITabBarControllerDelegate> delegate_;
};

}  // namespace platform
