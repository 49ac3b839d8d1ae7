#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/UIViewController.hpp"

namespace platform {

// A stack of controllers of which the top one shows, filling the navigation controller's view.
//
// The stack is the controller's children, bottom first. Only the top controller's view is inside
// the navigation controller's view, so only it receives appearance callbacks. Push and pop follow
// the presentation timing rule of UIViewController: "will" callbacks at once, the view swap and
// the "did" callbacks at the end of the transition (on the main queue when animated). Pushing
// null, a controller already in a stack or presented, a navigation controller, or a controller
// that presents this navigation controller (it would own itself) is refused. A
// navigation bar is not drawn here. Main thread only.
class UINavigationController : public UIViewController {
 public:
  // A navigation controller whose stack holds `root` (none when null).
  static std::shared_ptr<UINavigationController> make(
      const std::shared_ptr<UIViewController>& root = nullptr);

  UINavigationController() = default;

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
  // controller beneath it: its title ("Back" when it has none) in the default mode, "Back" in the
  // generic mode, nothing (the arrow alone) in the minimal mode. Absent when there is no back
  // button (fewer than two controllers).
  std::optional<std::string> backButtonTitle() const;

  void loadView() override;
  void viewDidLayoutSubviews() override;

 private:
  bool acceptsForStack(const std::shared_ptr<UIViewController>& controller) const;
  // Moves from showing `from` to showing `to` (either may be null), with appearance callbacks
  // when the navigation controller is visible; `toIsNew` sends `to` didMoveToParentViewController
  // at the end.
  void transition(const std::shared_ptr<UIViewController>& from,
                  const std::shared_ptr<UIViewController>& to, bool animated, bool toIsNew);
  void showTopView(const std::shared_ptr<UIViewController>& top);
};

}  // namespace platform
