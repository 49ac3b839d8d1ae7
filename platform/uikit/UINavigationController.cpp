/*
 * Keeps a stack of child controllers and shows the top one's view inside its own. Push, pop and
 * replacement change the child list first and then pass the old and new top to transition, which
 * starts the appearance callbacks, adds the new view and leaves the rest to a closure that runs
 * when the transition finishes. While the container view is not loaded, no child view is added;
 * loadView catches up by showing whatever is on top by then.
 */
#include "platform/uikit/UINavigationController.hpp"

#include <algorithm>

#include "platform/uikit/UINavigationItem.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UITransition.hpp"
#include "platform/uikit/UIView.hpp"

namespace platform {

std::shared_ptr<UINavigationController> UINavigationController::make(
    const std::shared_ptr<UIViewController>& root) {
  auto nav = create<UINavigationController>();
  // A refused root leaves the stack empty. No transition runs here, so the "did move" callback is
  // sent directly.
  if (nav->acceptsForStack(root)) {
    nav->addChildViewController(root);
    root->didMoveToParentViewController(nav);
  }
  return nav;
}

void UINavigationController::loadView() {
  setView(UIView::make(UIScreen::mainScreen()->bounds()));
  showTopView(topViewController());
}

void UINavigationController::viewDidLayoutSubviews() {
  UIViewController::viewDidLayoutSubviews();
  auto top = topViewController();
  auto container = viewIfLoaded();
  // Uses viewIfLoaded so that a layout pass does not itself load the top controller's view.
  if (top && container && top->viewIfLoaded()) top->viewIfLoaded()->setFrame(container->bounds());
}

void UINavigationController::showTopView(const std::shared_ptr<UIViewController>& top) {
  auto container = viewIfLoaded();
  // Checked before top->view(), which loads the view on demand: a push onto a navigation
  // controller without a loaded view must not load the child's view early.
  if (!top || !container) return;
  auto topView = top->view();
  topView->setFrame(container->bounds());
  container->addSubview(topView);
}

bool UINavigationController::acceptsForStack(
    const std::shared_ptr<UIViewController>& controller) const {
  return controller && !std::dynamic_pointer_cast<UINavigationController>(controller) &&
         !controller->parentViewController() && !controller->presentingViewController() &&
         !isPresenterOf(controller.get());
}

std::shared_ptr<UIViewController> UINavigationController::topViewController() const {
  const auto& stack = viewControllers();
  return stack.empty() ? nullptr : stack.back();
}

std::shared_ptr<UIViewController> UINavigationController::visibleViewController() const {
  if (auto presented = presentedViewController()) return presented;
  return topViewController();
}

void UINavigationController::transition(const std::shared_ptr<UIViewController>& from,
                                        const std::shared_ptr<UIViewController>& to, bool animated,
                                        bool toIsNew) {
  // An unchanged top gets no appearance callbacks and no view change.
  if (from == to) return;
  // Read once and captured, so the begin and end calls stay paired even if the navigation
  // controller's visibility changes during the transition.
  bool visible = isAppeared();
  if (visible && from) from->beginAppearanceTransition(false, animated);
  showTopView(to);
  if (visible && to) to->beginAppearanceTransition(true, animated);
  // The closure shares ownership of the navigation controller and both children, so a popped
  // controller lives at least until its view is taken out.
  auto self = std::static_pointer_cast<UINavigationController>(shared_from_this());
  finishUITransition(animated, [self, from, to, visible, toIsNew] {
    if (visible && from) from->endAppearanceTransition();
    if (visible && to) to->endAppearanceTransition();
    // The stack may have changed again by now. The old view stays if its controller is back on top
    // or if the view has moved to another superview.
    if (from && from != self->topViewController() && from->viewIfLoaded() &&
        from->viewIfLoaded()->superview() == self->viewIfLoaded()) {
      from->viewIfLoaded()->removeFromSuperview();
    }
    // Skipped when the new controller has left the stack in the meantime.
    if (toIsNew && to->parentViewController() == self) to->didMoveToParentViewController(self);
  });
}

void UINavigationController::pushViewController(const std::shared_ptr<UIViewController>& controller,
                                                bool animated) {
  if (!acceptsForStack(controller) || isSelfOrParent(controller.get())) return;
  auto from = topViewController();
  addChildViewController(controller);
  transition(from, controller, animated, true);
}

std::shared_ptr<UIViewController> UINavigationController::popViewControllerAnimated(bool animated) {
  if (viewControllers().size() < 2) return nullptr;
  auto popped = topViewController();
  popped->willMoveToParentViewController(nullptr);
  // Removed before the transition, so that topViewController() below already gives the controller
  // beneath.
  popped->removeFromParentViewController();
  transition(popped, topViewController(), animated, false);
  return popped;
}

std::vector<std::shared_ptr<UIViewController>>
UINavigationController::popToRootViewControllerAnimated(bool animated) {
  std::vector<std::shared_ptr<UIViewController>> popped;
  if (viewControllers().size() < 2) return popped;
  auto top = topViewController();
  // Copied first, because each removal changes the child list. With a stack of A, B, C this holds
  // B and C, but only C was showing, so only C goes through the transition.
  popped.assign(viewControllers().begin() + 1, viewControllers().end());
  for (const auto& c : popped) {
    c->willMoveToParentViewController(nullptr);
    c->removeFromParentViewController();
  }
  transition(top, topViewController(), animated, false);
  return popped;
}

void UINavigationController::setViewControllers(
    const std::vector<std::shared_ptr<UIViewController>>& controllers, bool animated) {
  auto self = std::static_pointer_cast<UINavigationController>(shared_from_this());
  auto oldTop = topViewController();
  std::vector<std::shared_ptr<UIViewController>> stack;
  for (const auto& c : controllers) {
    // Controllers already in this stack have a parent, so acceptsForStack would refuse them; this
    // test lets them stay.
    bool mine = c && c->parentViewController() == self;
    bool duplicate = std::find(stack.begin(), stack.end(), c) != stack.end();
    if ((mine || acceptsForStack(c)) && !duplicate && !isSelfOrParent(c.get())) stack.push_back(c);
  }
  // A copy, since the loop removes entries from the list it came from.
  auto current = viewControllers();
  for (const auto& c : current) {
    if (std::find(stack.begin(), stack.end(), c) != stack.end()) continue;
    c->willMoveToParentViewController(nullptr);
    c->removeFromParentViewController();
    // The old top's view is left to transition, which takes it out only at the end.
    if (c != oldTop && c->viewIfLoaded() && c->viewIfLoaded()->superview() == viewIfLoaded()) {
      c->viewIfLoaded()->removeFromSuperview();
    }
  }
  std::vector<std::shared_ptr<UIViewController>> added;
  for (const auto& c : stack) {
    if (c->parentViewController() == self) continue;
    addChildViewController(c);
    added.push_back(c);
  }
  // Puts the children into the requested order. Going from A, B to C, A removes B and appends C,
  // giving A, C; this assignment turns that into C, A.
  mutableChildren() = stack;
  auto newTop = topViewController();
  bool topIsNew = std::find(added.begin(), added.end(), newTop) != added.end();
  transition(oldTop, newTop, animated, topIsNew);
  for (const auto& c : added) {
    // The new top hears this from the transition's closure; the added controllers under it take no
    // part in the transition and are told here.
    if (c != newTop || oldTop == newTop) c->didMoveToParentViewController(self);
  }
}

}  // namespace platform

namespace platform {

std::optional<std::string> UINavigationController::backButtonTitle() const {
  const auto& stack = viewControllers();
  if (stack.size() < 2) return std::nullopt;
  auto& beneath = stack[stack.size() - 2];
  auto item = beneath->navigationItem();
  switch (item->backButtonDisplayMode()) {
    case UINavigationItemBackButtonDisplayMode::Minimal:
      // An empty string means a button with only the arrow, unlike nullopt, which means no button.
      return std::string();
    case UINavigationItemBackButtonDisplayMode::Generic:
      return std::string("Back");
    case UINavigationItemBackButtonDisplayMode::Default:
      break;
  }
  // Falls back in steps: the item's title, then the controller's own title, then "Back".
  const std::string& title = !item->title().empty() ? item->title() : beneath->title();
  return title.empty() ? std::string("Back") : title;
}

}  // namespace platform
