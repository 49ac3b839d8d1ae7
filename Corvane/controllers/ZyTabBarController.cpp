/*
 * Keeps a thin indicator aligned with the selected tab's button and cross-dissolves the content
 * when another tab is picked. Layout, appearance, size transitions and selection all lead to
 * moveIndicatorToSelectedTab(), which works out the position afresh from the current selection and
 * button frames. The indicator's own frame doubles as state: while it is zero, the indicator has
 * not been placed yet.
 */
#include "Corvane/controllers/ZyTabBarController.hpp"

#include "platform/foundation/DispatchQueue.hpp"
#include "platform/uikit/UIControl.hpp"

namespace corvane {

using platform::CGRect;

std::shared_ptr<ZyTabBarController> ZyTabBarController::make() {
  return create<ZyTabBarController>();
}

std::shared_ptr<ZyTabBarController> ZyTabBarController::makeWithNibName(
    const std::optional<std::string>&, const std::shared_ptr<platform::NSBundle>&) {
  return create<ZyTabBarController>();
}

std::shared_ptr<ZyTabBarController> ZyTabBarController::makeWithCoder(platform::NSCoder&) {
  return create<ZyTabBarController>();
}

// Deferred blocks capture this weak pointer, so a queued turn or a pending transition does not
// keep the controller alive.
std::weak_ptr<ZyTabBarController> ZyTabBarController::weakSelf() {
  return sharedAs<ZyTabBarController>();
}

void ZyTabBarController::viewDidLoad() {
  UITabBarController::viewDidLoad();
  // The tint is read once, here; a later change of the bar's tint does not recolour the indicator.
  indicatorView_->setBackgroundColor(tabBar()->tintColor());
  tabBar()->addSubview(indicatorView_);
  std::shared_ptr<platform::UITabBarControllerDelegate> self = weakSelf().lock();
  setDelegate(self);
}

void ZyTabBarController::viewWillAppear(bool animated) {
  UITabBarController::viewWillAppear(animated);
  // After the layout work of this turn, when the tab buttons have their final frames.
  platform::DispatchQueue::main().async([weak = weakSelf()] {
    if (auto controller = weak.lock()) controller->moveIndicatorToSelectedTab();
  });
}

void ZyTabBarController::viewWillLayoutSubviews() {
  UITabBarController::viewWillLayoutSubviews();
  moveIndicatorToSelectedTab();
}

void ZyTabBarController::viewWillTransitionToSize(
    platform::CGSize size,
    const std::shared_ptr<platform::UIViewControllerTransitionCoordinator>& coordinator) {
  UITabBarController::viewWillTransitionToSize(size, coordinator);
  if (!coordinator) return;
  coordinator->animateAlongsideTransition(
      [weak = weakSelf()](const auto&) {
        if (auto controller = weak.lock()) controller->moveIndicatorToSelectedTab();
      },
      [](const auto&) {});
}

// A dissolve needs two different views, so the request is also refused when nothing is selected,
// the selected view is not loaded or no controller is given. Returning true lets the selection go
// ahead, after which the did-select callback moves the indicator.
bool ZyTabBarController::tabBarControllerShouldSelectViewController(
    platform::UITabBarController&, const std::shared_ptr<platform::UIViewController>& controller) {
  auto selected = selectedViewController();
  if (selected && selected == controller) return false;
  if (!selected || !selected->viewIfLoaded()) return false;
  if (!controller) return false;
  // The requested tab's view is loaded here if it was not yet: it is about to be shown.
  platform::UIView::transitionFromView(selected->viewIfLoaded(), controller->view(), 0.3,
                                       platform::UIViewAnimationOptionTransitionCrossDissolve,
                                       [](bool) {});
  return true;
}

void ZyTabBarController::tabBarControllerDidSelectViewController(
    platform::UITabBarController&, const std::shared_ptr<platform::UIViewController>&) {
  moveIndicatorToSelectedTab();
}

void ZyTabBarController::moveIndicatorToSelectedTab() {
  // Hiding does not stop the placement below, which still runs with a single tab.
  indicatorView_->setHidden(viewControllers().size() < 2);
  std::shared_ptr<platform::UIView> button;
  std::size_t count = 0;
  for (const auto& subview : tabBar()->subviews()) {
    // Only controls count as tabs, which skips the indicator itself, a plain view in the same bar.
    // With subviews background, A, B and index 1, A raises the count to 1 and B matches.
    if (!std::dynamic_pointer_cast<platform::UIControl>(subview)) continue;
    if (count++ == selectedIndex()) {
      button = subview;
      break;
    }
  }
  // A button that layout has not reached yet has no frame to place against.
  if (!button || platform::CGRectIsEmpty(button->frame())) return;
  CGRect f = button->frame();
  // A button at (78, 1) and 78 wide gives the target (78, 0, 78, 3).
  CGRect target{f.origin.x, f.origin.y - 1, f.size.width, 3};
  tabBar()->bringSubviewToFront(indicatorView_);
  // The first placement is not animated, or the indicator would grow out of the bar's corner.
  if (indicatorView_->frame() == platform::CGRectZero) {
    indicatorView_->setFrame(target);
  } else {
    platform::UIView::animateWithDuration(0.3, [&] { indicatorView_->setFrame(target); });
  }
}

}  // namespace corvane
