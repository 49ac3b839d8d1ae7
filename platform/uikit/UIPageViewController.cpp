/*
 * Keeps one page as the child controller that fills this controller's view. A page change runs in
 * two halves around finishUITransition: the new page is added first, and the old one leaves in the
 * transition's completion. The two view callbacks handle the rest: viewDidLoad installs a page
 * that was set before the view existed, and viewDidLayoutSubviews keeps the page's frame equal to
 * the container's bounds.
 */
#include "platform/uikit/UIPageViewController.hpp"

#include "platform/uikit/UITransition.hpp"
#include "platform/uikit/UIView.hpp"

namespace platform {

std::shared_ptr<UIPageViewController> UIPageViewController::make(
    UIPageViewControllerTransitionStyle style,
    UIPageViewControllerNavigationOrientation orientation) {
  return create<UIPageViewController>(style, orientation);
}

void UIPageViewController::setViewControllers(
    const std::vector<std::shared_ptr<UIViewController>>& pages,
    UIPageViewControllerNavigationDirection, bool animated, Completion completion) {
  if (pages.empty() || !pages.front()) return;
  auto page = pages.front();
  if (!pages_.empty() && pages_.front() == page) {
    finishUITransition(animated, [completion] {
      if (completion) completion(true);
    });
    return;
  }
  // A page that already has a parent or presenter, or that is this controller, its ancestor or its
  // presenter, is refused without running the completion, since adopting it would give it two
  // owners or close a cycle.
  if (page->parentViewController() || page->presentingViewController() ||
      isSelfOrParent(page.get()) || isPresenterOf(page.get()))
    return;
  auto self = std::static_pointer_cast<UIViewController>(shared_from_this());
  auto previous = pages_.empty() ? nullptr : pages_.front();
  // Read once and captured, so each beginAppearanceTransition gets its matching end even if
  // visibility changes during the transition.
  bool visible = isAppeared();
  if (visible && previous) previous->beginAppearanceTransition(false, animated);
  addChildViewController(page);
  pages_ = {page};
  // Uses viewIfLoaded so that setting a page does not force the container's view to load.
  if (auto container = viewIfLoaded()) {
    page->view()->setFrame(container->bounds());
    container->addSubview(page->view());
  }
  if (visible) page->beginAppearanceTransition(true, animated);
  finishUITransition(animated, [self, previous, page, visible, completion] {
    if (previous) {
      if (auto oldView = previous->viewIfLoaded()) oldView->removeFromSuperview();
      if (visible) previous->endAppearanceTransition();
      previous->removeFromParentViewController();
    }
    if (visible) page->endAppearanceTransition();
    page->didMoveToParentViewController(self);
    if (completion) completion(true);
  });
}

void UIPageViewController::viewDidLoad() {
  UIViewController::viewDidLoad();
  if (pages_.empty()) return;
  auto container = view();
  pages_.front()->view()->setFrame(container->bounds());
  container->addSubview(pages_.front()->view());
}

void UIPageViewController::viewDidLayoutSubviews() {
  UIViewController::viewDidLayoutSubviews();
  auto container = viewIfLoaded();
  if (!container || pages_.empty()) return;
  if (auto pageView = pages_.front()->viewIfLoaded()) pageView->setFrame(container->bounds());
}

}  // namespace platform
