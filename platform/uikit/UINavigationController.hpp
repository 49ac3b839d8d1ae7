#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/UIViewController.hpp"

namespace platform {

class UINavigationBar;

// A stack of controllers of which the top one shows, below the navigation bar.
//
// The stack is the controller's children, bottom first. The navigation bar runs along the top of
// the view, UINavigationBar::kContentHeight points below the top safe area; the top controller's
// view fills the rest. The bar shows the top controller's navigation item (its title, else the
// controller's title, and its bar button items) and, above the root, the back button that
// backButtonTitle describes; a tap on it pops, animated. The bar follows changes of those items.
//
// Only the top controller's view stays inside the navigation controller's view, so only it
// receives appearance callbacks. Push and pop follow the presentation timing rule of
// UIViewController: "will" callbacks at once, the "did" callbacks at the end of the transition
// (on the main queue when animated). Animated, the new top slides in from the right edge over
// 0.35 seconds of the platform clock as the covered screen moves a third of the width left (a
// pop runs the other way), as block animations; the covered view leaves the hierarchy when the
// slide ends. Pushing null, a controller already in a stack or presented, a navigation
// controller, or a controller that presents this navigation controller (it would own itself) is
// refused. Main thread only.
class UINavigationController : public UIViewController {
 public:
  // A navigation controller whose stack holds `root` (none when null).
  static std::shared_ptr<UINavigationController> make(
      const std::shared_ptr<UIViewController>& root = nullptr);

  UINavigationController();

  const std::shared_ptr<UINavigationBar>& navigationBar() const { return bar_; }

  const std::vector<std::shared_ptr<UIViewController>>& viewControllers() const {
    return childViewControllers();
  }
  // Replaces the whole stack (refused entries are skipped).
  void setViewControllers(const std::vector<std::shared_ptr<UIViewController>>& controllers,
                          bool animated);
  virtual void pushViewController(const std::shared_ptr<UIViewController>& controller,
                                  bool animated);
  // Pops the top controller and returns it; the root is never popped (absent then).
  std::shared_ptr<UIViewController> popViewControllerAnimated(bool animated);
  // Pops everything above the root and returns what was popped, top last.
  std::vector<std::shared_ptr<UIViewController>> popToRootViewControllerAnimated(bool animated);

  std::shared_ptr<UIViewController> topViewController() const;
  // The controller presented by the navigation controller if any, else the top controller.
  std::shared_ptr<UIViewController> visibleViewController() const;

  // What the back button shown on the top controller says, from the navigation item of the
  // controller beneath it: its backButtonTitle, else its title (the controller's title when the
  // item has none, "Back" when neither has one) in the default mode, "Back" in the
  // generic mode, nothing (the arrow alone) in the minimal mode. Absent when there is no back
  // button (fewer than two controllers).
  std::optional<std::string> backButtonTitle() const;

  void loadView() override;
  void viewWillLayoutSubviews() override;

 private:
  bool acceptsForStack(const std::shared_ptr<UIViewController>& controller) const;
  // Moves from showing `from` to showing `to` (either may be null), with appearance callbacks
  // when the navigation controller is visible; `toIsNew` sends `to` didMoveToParentViewController
  // at the end.
  void transition(const std::shared_ptr<UIViewController>& from,
                  const std::shared_ptr<UIViewController>& to, bool animated, bool toIsNew);
  // Puts `top`'s view in the content area, beneath the bar (and beneath `from`'s on a pop).
  void showTopView(const std::shared_ptr<UIViewController>& top,
                   const std::shared_ptr<UIViewController>& from, bool pop);
  // Starts the slide from `from` to `to`; false when there is nothing on screen to slide.
  bool slide(const std::shared_ptr<UIViewController>& from,
             const std::shared_ptr<UIViewController>& to, bool pop);
  void refreshBar();
  // Below the bar: where the top controller's view goes.
  CGRect contentFrame() const;

  std::shared_ptr<UINavigationBar> bar_;
};

}  // namespace platform
