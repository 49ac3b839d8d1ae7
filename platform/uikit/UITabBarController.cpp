/*
 * Keeps a list of child controllers, the bar's buttons and the one view on show in step with a
 * single selected index. Changes to the tabs or the selection note the controller selected so far,
 * update the state, and then hand the old one to showSelectedView, which swaps the views and sends
 * the appearance callbacks. Tabs can be set before the view exists: the bar is filled at once and
 * loadView inserts the selected view later. Frames are given in the layout pass.
 */
#include "platform/uikit/UITabBarController.hpp"

#include <algorithm>

#include "platform/uikit/UINavigationController.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UITabBarItem.hpp"
#include "platform/uikit/UIView.hpp"

namespace platform {

std::shared_ptr<UITabBarController> UITabBarController::make() {
  return create<UITabBarController>();
}

UITabBarController::UITabBarController() : tabBar_(UITabBar::make()) {}

void UITabBarController::setViewControllers(
    const std::vector<std::shared_ptr<UIViewController>>& controllers, bool) {
  // The old selection stays attached until the new list is known, so that a selected controller
  // found in both lists is not removed and added again. The other old controllers are removed even
  // when they come back below.
  auto previous = selectedViewController();
  for (const auto& old : controllers_) {
    if (old == previous) continue;
    old->removeFromParentViewController();
  }
  auto self = sharedAs<UIViewController>();
  std::vector<std::shared_ptr<UIViewController>> accepted;
  for (const auto& controller : controllers) {
    if (!controller || std::find(accepted.begin(), accepted.end(), controller) != accepted.end())
      continue;
    if (controller == previous) {
      accepted.push_back(controller);
      continue;
    }
    if (!canAdoptAsChild(*controller)) continue;
    addChildViewController(controller);
    controller->didMoveToParentViewController(self);
    accepted.push_back(controller);
  }
  controllers_ = std::move(accepted);
  if (previous &&
      std::find(controllers_.begin(), controllers_.end(), previous) == controllers_.end()) {
    previous->removeFromParentViewController();
  }
  // The index is kept, not the controller: with tabs A, B and index 1 selected, a new list B, C
  // selects C. B stays a child, but its view is swapped out.
  if (controllers_.empty()) {
    selected_ = kNoSelection;
  } else if (selected_ == kNoSelection || selected_ >= controllers_.size()) {
    selected_ = 0;
  }
  refreshTabs();
  showSelectedView(previous);
}

std::shared_ptr<UIViewController> UITabBarController::selectedViewController() const {
  return selected_ < controllers_.size() ? controllers_[selected_] : nullptr;
}

void UITabBarController::setSelectedIndex(std::size_t index) {
  if (index >= controllers_.size()) return;
  auto previous = selectedViewController();
  selected_ = index;
  tabBar_->setSelectedTab(index);
  showSelectedView(previous);
}

void UITabBarController::setSelectedViewController(
    const std::shared_ptr<UIViewController>& controller) {
  auto found = std::find(controllers_.begin(), controllers_.end(), controller);
  if (!controller || found == controllers_.end()) return;
  setSelectedIndex(static_cast<std::size_t>(found - controllers_.begin()));
}

void UITabBarController::loadView() {
  auto root = UIView::make(UIScreen::mainScreen()->bounds());
  setView(root);
  root->addSubview(tabBar_);
  std::weak_ptr<UITabBarController> weakSelf = sharedAs<UITabBarController>();
  // The controller owns the bar, so a strong capture in the bar's handler would keep both alive.
  tabBar_->setTapHandler([weakSelf](std::size_t index) {
    if (auto controller = weakSelf.lock()) controller->userTappedTab(index);
  });
  showSelectedView(nullptr);
}

void UITabBarController::viewWillLayoutSubviews() {
  UIViewController::viewWillLayoutSubviews();
  auto root = viewIfLoaded();
  if (!root) return;
  CGRect b = root->bounds();
  // With bounds of 390 by 844 from the origin and a bottom inset of 34, the bar is 83 high at y
  // 761, and the selected view gets the 761 points above it.
  double barHeight = UITabBar::kContentHeight + root->safeAreaInsets().bottom;
  tabBar_->setFrame({0, CGRectGetMaxY(b) - barHeight, b.size.width, barHeight});
  tabBar_->layoutIfNeeded();
  if (auto selected = selectedViewController(); selected && selected->viewIfLoaded()) {
    selected->viewIfLoaded()->setFrame({0, 0, b.size.width, b.size.height - barHeight});
  }
}

void UITabBarController::userTappedTab(std::size_t index) {
  if (index >= controllers_.size()) return;
  // A strong copy, since the delegate may replace the tabs while it is asked and this controller
  // is still needed afterwards.
  auto controller = controllers_[index];
  auto delegate = delegate_.lock();
  if (delegate && !delegate->tabBarControllerShouldSelectViewController(*this, controller)) return;
  if (index == selected_) {
    if (auto navigation = std::dynamic_pointer_cast<UINavigationController>(controller)) {
      navigation->popToRootViewControllerAnimated(true);
    }
  } else {
    setSelectedIndex(index);
  }
  if (delegate) delegate->tabBarControllerDidSelectViewController(*this, controller);
}

void UITabBarController::refreshTabs() {
  std::vector<std::shared_ptr<UITabBarItem>> items;
  for (const auto& controller : controllers_) {
    // The item's own title, else the controller's, as the platform fills it in.
    auto item = controller->tabBarItem();
    if (item->title().empty()) item->setTitle(controller->title());
    items.push_back(item);
  }
  tabBar_->setItems(items);
  if (selected_ != kNoSelection) tabBar_->setSelectedTab(selected_);
}

void UITabBarController::showSelectedView(const std::shared_ptr<UIViewController>& previous) {
  auto root = viewIfLoaded();
  if (!root) return;
  auto next = selectedViewController();
  if (previous == next && (!next || next->view()->superview() == root)) return;
  bool visible = isAppeared();
  // Both transitions begin before the views change and end after it, and only while this container
  // has itself appeared.
  if (visible && previous && previous != next) previous->beginAppearanceTransition(false, false);
  if (visible && next && previous != next) next->beginAppearanceTransition(true, false);
  if (previous && previous != next) {
    if (auto oldView = previous->viewIfLoaded(); oldView && oldView->superview() == root) {
      oldView->removeFromSuperview();
    }
  }
  // Index 0 puts the view beneath the tab bar; its frame comes from the layout requested next.
  if (next) root->insertSubviewAtIndex(next->view(), 0);
  root->setNeedsLayout();
  if (visible && previous && previous != next) previous->endAppearanceTransition();
  if (visible && next && previous != next) next->endAppearanceTransition();
}

}  // namespace platform
