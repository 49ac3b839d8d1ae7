/*
 * Keeps a stack of child view controllers and shows the last one's view beneath a navigation bar.
 * Push, pop and setViewControllers first change the child list, then call transition, which
 * refreshes the bar, places the new view, sends the appearance calls and starts the slide. That
 * order matters because the bar, the back title and the top controller are read from the stack as
 * it stands. Completions run later, when the stack may have changed again, so they check the
 * current top or parent before acting.
 */
#include "platform/uikit/UINavigationController.hpp"

#include <algorithm>

#include "platform/uikit/UINavigationBar.hpp"
#include "platform/uikit/UINavigationItem.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UITransition.hpp"
#include "platform/uikit/UIView.hpp"

namespace platform {

// A null or unacceptable root leaves the stack empty. The root gets its didMove call at once,
// since no transition runs here that would send it.
std::shared_ptr<UINavigationController> UINavigationController::make(
    const std::shared_ptr<UIViewController>& root) {
  auto nav = create<UINavigationController>();
  if (nav->acceptsForStack(root)) {
    nav->addChildViewController(root);
    root->didMoveToParentViewController(nav);
  }
  return nav;
}

namespace {

// How long a push or pop slides, and how far the covered screen moves along (a third of the
// width), as the platform's navigation transitions do.
constexpr double kSlideDuration = 0.35;
// On a 390-point-wide screen the covered view ends 130 points to the left.
constexpr double kCoveredShift = 1.0 / 3;

CGRect shifted(const CGRect& rect, double dx) {
  return {{rect.origin.x + dx, rect.origin.y}, rect.size};
}

}  // namespace

// The bar exists before the view is loaded, so a push made earlier can already refresh it.
UINavigationController::UINavigationController() : bar_(UINavigationBar::make()) {}

void UINavigationController::loadView() {
  auto root = UIView::make(UIScreen::mainScreen()->bounds());
  setView(root);
  // The bar has to be in the container before showTopView runs, because that method uses the bar's
  // index to place the screen.
  root->addSubview(bar_);
  // The controller owns the bar and the bar keeps this handler, so a strong capture would keep
  // both alive in a cycle.
  std::weak_ptr<UINavigationController> weakSelf = sharedAs<UINavigationController>();
  bar_->setBackHandler([weakSelf] {
    if (auto navigation = weakSelf.lock()) navigation->popViewControllerAnimated(true);
  });
  showTopView(topViewController(), nullptr, false);
  refreshBar();
}

CGRect UINavigationController::contentFrame() const {
  auto container = viewIfLoaded();
  if (!container) return CGRectZero;
  CGRect b = container->bounds();
  // With a top inset of 47 the bar takes 91 points, so an 800-point-high container leaves 709 for
  // the screen. The height stops at 0 when the container is shorter than the bar.
  double barHeight = container->safeAreaInsets().top + UINavigationBar::kContentHeight;
  return {b.origin.x, b.origin.y + barHeight, b.size.width,
          std::max(0.0, b.size.height - barHeight)};
}

void UINavigationController::viewWillLayoutSubviews() {
  UIViewController::viewWillLayoutSubviews();
  auto container = viewIfLoaded();
  if (!container) return;
  CGRect b = container->bounds();
  bar_->setFrame({b.origin.x, b.origin.y, b.size.width,
                  container->safeAreaInsets().top + UINavigationBar::kContentHeight});
  auto top = topViewController();
  // A sliding view already has its final frame as its model value; only a stale one is moved.
  if (auto topView = top ? top->viewIfLoaded() : nullptr;
      topView && topView->frame() != contentFrame()) {
    topView->setFrame(contentFrame());
  }
}

void UINavigationController::showTopView(const std::shared_ptr<UIViewController>& top,
                                         const std::shared_ptr<UIViewController>& from, bool pop) {
  auto container = viewIfLoaded();
  if (!top || !container) return;
  auto topView = top->view();
  topView->setFrame(contentFrame());
  // Screens lie beneath the bar; a popped screen stays above the one it uncovers.
  const auto& subviews = container->subviews();
  auto fromView = from ? from->viewIfLoaded() : nullptr;
  auto below = pop && fromView && fromView->superview() == container ? fromView : bar_;
  auto at = std::find(subviews.begin(), subviews.end(), below);
  // Inserting at the index of `below` puts the view just under it. A push of B over [A, bar] gives
  // [A, B, bar], and a pop from [B, bar] to A gives the same order, with B still above A.
  container->insertSubviewAtIndex(topView, static_cast<std::size_t>(at - subviews.begin()));
}

// Returns false without moving a view when one is not loaded or the old one is not in the
// container; transition then removes the old view itself.
bool UINavigationController::slide(const std::shared_ptr<UIViewController>& from,
                                   const std::shared_ptr<UIViewController>& to, bool pop) {
  auto container = viewIfLoaded();
  auto fromView = from ? from->viewIfLoaded() : nullptr;
  auto toView = to ? to->viewIfLoaded() : nullptr;
  if (!container || !fromView || !toView || fromView->superview() != container) return false;
  const CGRect target = contentFrame();
  const double width = target.size.width;
  // Sets the start position outside the animation. At width 300 a push brings the new view from
  // 300 to 0 while the old goes from 0 to -100; a pop brings the new view from -100 to 0 while the
  // old goes to 300.
  toView->setFrame(shifted(target, pop ? -width * kCoveredShift : width));
  std::weak_ptr<UINavigationController> weakSelf = sharedAs<UINavigationController>();
  // The first block captures locals by reference, so it must run before this method returns. The
  // completion holds `from` strongly, which keeps a popped controller alive until the slide ends.
  UIView::animateWithDuration(
      kSlideDuration,
      [&] {
        toView->setFrame(target);
        fromView->setFrame(shifted(target, pop ? width : -width * kCoveredShift));
      },
      [weakSelf, from](bool) {
        auto navigation = weakSelf.lock();
        auto view = from->viewIfLoaded();
        // The old screen may have become the top again during the slide, for example by a pop soon
        // after a push. Removing its view then would leave the content area blank.
        if (navigation && view && from != navigation->topViewController() &&
            view->superview() == navigation->viewIfLoaded()) {
          view->removeFromSuperview();
        }
      });
  return true;
}

void UINavigationController::refreshBar() {
  auto top = topViewController();
  bar_->showItem(top ? top->navigationItem() : nullptr, top ? top->title() : std::string(),
                 backButtonTitle());
  // The bar follows later changes of the two items it shows: the top's and the one beneath.
  std::weak_ptr<UINavigationController> weakSelf = sharedAs<UINavigationController>();
  const auto& stack = viewControllers();
  // Starts at the second to last screen: a stack of 3 covers indexes 1 and 2, a stack of 1 covers
  // index 0, and an empty stack skips the loop.
  for (std::size_t i = stack.size() >= 2 ? stack.size() - 2 : 0; i < stack.size(); ++i) {
    stack[i]->navigationItem()->setChangeHandler([weakSelf] {
      if (auto navigation = weakSelf.lock()) navigation->refreshBar();
    });
  }
}

// A controller that already has a parent is refused, so pushing a screen that is in the stack does
// nothing. setViewControllers tests for its own children separately to let them through.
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

// Call this after the stack has changed. `toIsNew` also picks the direction: a new top slides in
// as a push, one already in the stack is uncovered as a pop.
void UINavigationController::transition(const std::shared_ptr<UIViewController>& from,
                                        const std::shared_ptr<UIViewController>& to, bool animated,
                                        bool toIsNew) {
  refreshBar();
  if (from == to) return;
  // Read once and captured below, so the begin and end appearance calls stay paired even if
  // visibility changes in between.
  bool visible = isAppeared();
  if (visible && from) from->beginAppearanceTransition(false, animated);
  // A pop uncovers a screen that was beneath the one leaving.
  const bool pop = !toIsNew;
  showTopView(to, from, pop);
  if (visible && to) to->beginAppearanceTransition(true, animated);
  // The covered screen leaves the hierarchy when the slide ends (at once without one).
  const bool sliding = animated && slide(from, to, pop);
  // The strong reference keeps this controller alive until the completion has run.
  auto self = sharedAs<UINavigationController>();
  finishUITransition(animated, [self, from, to, visible, toIsNew, sliding] {
    if (visible && from) from->endAppearanceTransition();
    if (visible && to) to->endAppearanceTransition();
    // After a slide, its own completion removes the old view; this covers the case without one.
    if (!sliding && from && from != self->topViewController() && from->viewIfLoaded() &&
        from->viewIfLoaded()->superview() == self->viewIfLoaded()) {
      from->viewIfLoaded()->removeFromSuperview();
    }
    // The new screen may have been popped before the transition ended, so its parent is checked
    // first. `to` is null when the stack was emptied, but toIsNew is false then and `to` is not
    // dereferenced.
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
  // Removal comes before transition so that topViewController() already gives the uncovered
  // screen.
  popped->removeFromParentViewController();
  transition(popped, topViewController(), animated, false);
  return popped;
}

std::vector<std::shared_ptr<UIViewController>>
UINavigationController::popToRootViewControllerAnimated(bool animated) {
  std::vector<std::shared_ptr<UIViewController>> popped;
  if (viewControllers().size() < 2) return popped;
  auto top = topViewController();
  // Copied first because the loop below shrinks the stack. For [A, B, C] this returns [B, C], and
  // the transition goes straight from C to A.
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
  auto self = sharedAs<UINavigationController>();
  auto oldTop = topViewController();
  std::vector<std::shared_ptr<UIViewController>> stack;
  for (const auto& c : controllers) {
    bool mine = c && c->parentViewController() == self;
    bool duplicate = std::find(stack.begin(), stack.end(), c) != stack.end();
    // Unacceptable entries are dropped silently and the first of a repeated controller wins: [A,
    // B, A] becomes [A, B].
    if ((mine || acceptsForStack(c)) && !duplicate && !isSelfOrParent(c.get())) stack.push_back(c);
  }
  auto current = viewControllers();
  for (const auto& c : current) {
    if (std::find(stack.begin(), stack.end(), c) != stack.end()) continue;
    c->willMoveToParentViewController(nullptr);
    c->removeFromParentViewController();
    // The old top's view stays in place here because transition still has to slide it out or
    // remove it.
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
  // Adding appends, so the order can differ from the request. Going from [A, B] to [C, A] leaves
  // [A, C] until this line sets it.
  mutableChildren() = stack;
  auto newTop = topViewController();
  bool topIsNew = std::find(added.begin(), added.end(), newTop) != added.end();
  transition(oldTop, newTop, animated, topIsNew);
  for (const auto& c : added) {
    // A new top that replaces another gets this call from transition's completion, so it is
    // skipped here.
    if (c != newTop || oldTop == newTop) c->didMoveToParentViewController(self);
  }
}

}  // namespace platform

namespace platform {

// No value hides the back button, while an empty string shows the chevron alone.
std::optional<std::string> UINavigationController::backButtonTitle() const {
  const auto& stack = viewControllers();
  if (stack.size() < 2) return std::nullopt;
  auto& beneath = stack[stack.size() - 2];
  auto item = beneath->navigationItem();
  switch (item->backButtonDisplayMode()) {
    case UINavigationItemBackButtonDisplayMode::Minimal:
      return std::string();
    case UINavigationItemBackButtonDisplayMode::Generic:
      return std::string("Back");
    case UINavigationItemBackButtonDisplayMode::Default:
      break;
  }
  // An explicit back title wins even when empty. Otherwise the item's title, the controller's
  // title and then "Back" are tried in turn.
  if (item->backButtonTitle()) return *item->backButtonTitle();
  const std::string& title = !item->title().empty() ? item->title() : beneath->title();
  return title.empty() ? std::string("Back") : title;
}

}  // namespace platform
