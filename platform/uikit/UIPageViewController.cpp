#include "platform/uikit/UIPageViewController.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/quartz/CGContext.hpp"
#include "platform/uikit/UIGraphics.hpp"
#include "platform/uikit/UITransition.hpp"
#include "platform/uikit/UIView.hpp"

namespace platform {

namespace {

constexpr double kSlideDuration = 0.35;
constexpr double kDotDiameter = 7;
constexpr double kDotSpacing = 9;
constexpr double kIndicatorHeight = 26;

// The row of dots that tells which page of how many shows.
class PageDots : public UIView {
 public:
  using UIView::UIView;

  void show(long count, long current) {
    count_ = count;
    current_ = current;
    setNeedsDisplay();
  }

  void drawRect(const CGRect&) override {
    auto* context = UIGraphicsGetCurrentContext();
    if (!context || count_ <= 0) return;
    cairo_t* cr = context->cairo();
    const double width = count_ * kDotDiameter + (count_ - 1) * kDotSpacing;
    double x = (bounds().size.width - width) / 2 + kDotDiameter / 2;
    const double y = bounds().size.height / 2;
    for (long i = 0; i < count_; ++i, x += kDotDiameter + kDotSpacing) {
      setCairoSourceColor(cr, CGColor::gray(0.2, i == current_ ? 1.0 : 0.3));
      cairo_new_sub_path(cr);
      cairo_arc(cr, x, y, kDotDiameter / 2, 0, 2 * M_PI);
      cairo_fill(cr);
    }
  }

 private:
  long count_ = 0;
  long current_ = 0;
};

CGRect shifted(const CGRect& rect, double dx) {
  return {{rect.origin.x + dx, rect.origin.y}, rect.size};
}

}  // namespace

std::shared_ptr<UIPageViewController> UIPageViewController::make(
    UIPageViewControllerTransitionStyle style,
    UIPageViewControllerNavigationOrientation orientation) {
  return create<UIPageViewController>(style, orientation);
}

void UIPageViewController::setViewControllers(
    const std::vector<std::shared_ptr<UIViewController>>& pages,
    UIPageViewControllerNavigationDirection direction, bool animated, Completion completion) {
  if (pages.empty() || !pages.front()) return;
  auto page = pages.front();
  if (!pages_.empty() && pages_.front() == page) {
    finishUITransition(animated, [completion] {
      if (completion) completion(true);
    });
    return;
  }
  if (page->parentViewController() || page->presentingViewController() ||
      isSelfOrParent(page.get()) || isPresenterOf(page.get()))
    return;
  auto self = sharedAs<UIViewController>();
  auto previous = pages_.empty() ? nullptr : pages_.front();
  bool visible = isAppeared();
  if (visible && previous) previous->beginAppearanceTransition(false, animated);
  addChildViewController(page);
  pages_ = {page};
  bool sliding = false;
  if (auto container = viewIfLoaded()) {
    page->view()->setFrame(container->bounds());
    // Pages lie beneath the indicator.
    const auto& subviews = container->subviews();
    auto at = std::find(subviews.begin(), subviews.end(), indicator_);
    container->insertSubviewAtIndex(page->view(), static_cast<std::size_t>(at - subviews.begin()));
    auto oldView = previous ? previous->viewIfLoaded() : nullptr;
    if (animated && oldView && oldView->superview() == container) {
      slide(oldView, page->view(), direction);
      sliding = true;
    }
  }
  refreshIndicator();
  if (visible) page->beginAppearanceTransition(true, animated);
  finishUITransition(animated, [self, previous, page, visible, completion, sliding] {
    if (previous) {
      if (auto oldView = previous->viewIfLoaded(); oldView && !sliding)
        oldView->removeFromSuperview();
      if (visible) previous->endAppearanceTransition();
      previous->removeFromParentViewController();
    }
    if (visible) page->endAppearanceTransition();
    page->didMoveToParentViewController(self);
    if (completion) completion(true);
  });
}

void UIPageViewController::slide(const std::shared_ptr<UIView>& from,
                                 const std::shared_ptr<UIView>& to,
                                 UIPageViewControllerNavigationDirection direction) {
  const CGRect target = to->frame();
  const double width = target.size.width;
  const double sign = direction == UIPageViewControllerNavigationDirection::Forward ? 1 : -1;
  to->setFrame(shifted(target, sign * width));
  std::weak_ptr<UIPageViewController> weakSelf = sharedAs<UIPageViewController>();
  UIView::animateWithDuration(
      kSlideDuration,
      [&] {
        to->setFrame(target);
        from->setFrame(shifted(target, -sign * width));
      },
      [weakSelf, from](bool) {
        auto self = weakSelf.lock();
        if (!self || from->superview() != self->viewIfLoaded()) return;
        // Unless it has become the current page again meanwhile.
        if (self->pages_.empty() || self->pages_.front()->viewIfLoaded() != from) {
          from->removeFromSuperview();
        }
      });
}

void UIPageViewController::refreshIndicator() {
  auto container = viewIfLoaded();
  if (!container || !indicator_) return;
  auto presentation = dynamic_cast<UIPageViewControllerDataSourcePresentation*>(dataSource().get());
  long count = presentation ? presentation->presentationCountForPageViewController(*this) : 0;
  long index = presentation ? presentation->presentationIndexForPageViewController(*this) : 0;
  indicator_->setHidden(count <= 0 || style_ != UIPageViewControllerTransitionStyle::Scroll);
  static_cast<PageDots&>(*indicator_).show(count, index);
  CGRect b = container->bounds();
  indicator_->setFrame({b.origin.x,
                        CGRectGetMaxY(b) - container->safeAreaInsets().bottom - kIndicatorHeight,
                        b.size.width, kIndicatorHeight});
}

void UIPageViewController::viewDidLoad() {
  UIViewController::viewDidLoad();
  auto container = view();
  indicator_ = UIView::create<PageDots>();
  indicator_->setUserInteractionEnabled(false);
  container->addSubview(indicator_);
  if (!pages_.empty()) {
    pages_.front()->view()->setFrame(container->bounds());
    container->insertSubviewAtIndex(pages_.front()->view(), 0);
  }
  refreshIndicator();
}

void UIPageViewController::viewDidLayoutSubviews() {
  UIViewController::viewDidLayoutSubviews();
  auto container = viewIfLoaded();
  if (!container) return;
  refreshIndicator();
  if (pages_.empty()) return;
  // A sliding page already has its final frame as its model value; only a stale one is moved.
  if (auto pageView = pages_.front()->viewIfLoaded();
      pageView && pageView->frame() != container->bounds()) {
    pageView->setFrame(container->bounds());
  }
}

}  // namespace platform
