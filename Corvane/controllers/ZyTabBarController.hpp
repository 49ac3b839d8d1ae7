#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSBundle.hpp"
#include "platform/foundation/NSCoder.hpp"
#include "platform/uikit/UITabBarController.hpp"
#include "platform/uikit/UIViewControllerTransitionCoordinator.hpp"

namespace corvane {

// A tab bar controller that draws a short bar in the tab bar's tint colour along the top edge of
// the selected tab's button, sliding it to the new tab when the selection changes; it
// cross-dissolves between the old and the new tab's content when the user picks another tab and
// ignores a tap on the tab that is already selected.
//
// The controller is its own tab bar delegate from viewDidLoad on; a host that sets another
// delegate afterwards takes over the selection checks and loses the placement after selection.
// The indicator is 3 points high, as wide as the tab's button and starts 1 point above its top
// edge; it is hidden while there are fewer than two tabs. It is placed only against a tab button
// that layout has given a frame (one with an empty frame leaves it where it is), so its first
// placement, immediate, is at a real tab; every later one slides over 0.3 seconds. It is placed at
// every layout pass, one main-queue turn after every appearance, along every size transition and
// after every selection. Main thread only.
class ZyTabBarController : public platform::UITabBarController,
                           public platform::UITabBarControllerDelegate {
 public:
  // The base initialisers.
  static std::shared_ptr<ZyTabBarController> make();
  static std::shared_ptr<ZyTabBarController> makeWithNibName(
      const std::optional<std::string>& nibName, const std::shared_ptr<platform::NSBundle>& bundle);
  static std::shared_ptr<ZyTabBarController> makeWithCoder(platform::NSCoder& coder);

  ZyTabBarController() = default;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillLayoutSubviews() override;
  void viewWillTransitionToSize(
      platform::CGSize size,
      const std::shared_ptr<platform::UIViewControllerTransitionCoordinator>& coordinator) override;

  // Refuses a tap on the selected tab and starts the content's cross-dissolve for another one.
  bool tabBarControllerShouldSelectViewController(
      platform::UITabBarController& tabBarController,
      const std::shared_ptr<platform::UIViewController>& viewController) override;
  void tabBarControllerDidSelectViewController(
      platform::UITabBarController& tabBarController,
      const std::shared_ptr<platform::UIViewController>& viewController) override;

 private:
  void moveIndicatorToSelectedTab();
  std::weak_ptr<ZyTabBarController> weakSelf();

  std::shared_ptr<platform::UIView> indicatorView_ = platform::UIView::make();
};

}  // namespace corvane
