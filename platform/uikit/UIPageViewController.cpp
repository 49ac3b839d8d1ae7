/*
 * Keeps one page as a child controller and changes it in two ways: by a call to
 * setViewControllers, or by a pan that drags the neighbouring pages along with the finger. Both
 * end with pages_ holding the new page, the page views beneath the indicator and the old page
 * detached. A swipe runs from handlePan through followFinger and pageOnSide to release, which
 * leaves the rest of the work in settle_ for finishSettle to run once. swiping_ marks a finger
 * dragging pages and settle_ the slide after it; layout leaves page frames alone during either,
 * and setViewControllers ends both first.
 */
#include "platform/uikit/UIPageViewController.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/quartz/CGContext.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIGraphics.hpp"
#include "platform/uikit/UIPanGestureRecognizer.hpp"
#include "platform/uikit/UITransition.hpp"
#include "platform/uikit/UIView.hpp"

namespace platform {

namespace {

// Seconds of the slide that setViewControllers starts; the slide after a swipe takes
// kSettleDuration instead.
constexpr double kSlideDuration = 0.35;
constexpr double kDotDiameter = 7;
// The gap between the edges of two dots, so their centres lie 16 points apart.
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

  // Centres the row in the bounds. Three dots span 3 * 7 + 2 * 9 = 39 points, so in a width of 320
  // their centres fall at 144, 160 and 176.
  void drawRect(const CGRect&) override {
    auto* context = UIGraphicsGetCurrentContext();
    if (!context || count_ <= 0) return;
    cairo_t* cr = context->cairo();
    const double width = count_ * kDotDiameter + (count_ - 1) * kDotSpacing;
    double x = (bounds().size.width - width) / 2 + kDotDiameter / 2;
    const double y = bounds().size.height / 2;
    for (long i = 0; i < count_; ++i, x += kDotDiameter + kDotSpacing) {
      setCairoSourceColor(cr, CGColor::gray(0.2, i == current_ ? 1.0 : 0.3));
      // cairo_arc joins its start to the current point with a line if there is one; a new sub-path
      // makes sure there is none.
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

// Only the first entry of the list is used. The bookkeeping (child, pages_, view, indicator) is
// done at once, while the ends of the appearance callbacks, the parent changes and the completion
// wait in the block given to finishUITransition.
void UIPageViewController::setViewControllers(
    const std::vector<std::shared_ptr<UIViewController>>& pages,
    UIPageViewControllerNavigationDirection direction, bool animated, Completion completion) {
  if (pages.empty() || !pages.front()) return;
  // Comes after the check for an empty list, so a refused call leaves a running swipe alone, and
  // before pages_ is read, since ending a settling swipe may still run callbacks. It also detaches
  // pending pages before canAdoptAsChild looks at the new one.
  abandonSwipe();
  auto page = pages.front();
  // The page already shows: nothing moves and no appearance callbacks run, but the completion
  // still gets true.
  if (!pages_.empty() && pages_.front() == page) {
    finishUITransition(animated, [completion] {
      if (completion) completion(true);
    });
    return;
  }
  if (!canAdoptAsChild(*page)) return;
  auto self = sharedAs<UIViewController>();
  auto previous = pages_.empty() ? nullptr : pages_.front();
  // Read once and captured, so that each begin call is matched by an end call even if the
  // visibility changes before the transition ends.
  bool visible = isAppeared();
  if (visible && previous) previous->beginAppearanceTransition(false, animated);
  addChildViewController(page);
  pages_ = {page};
  bool sliding = false;
  if (auto container = viewIfLoaded()) {
    page->view()->setFrame(container->bounds());
    // Pages lie beneath the indicator.
    const auto& subviews = container->subviews();
    // Inserting at the indicator's own index puts the page just beneath it: {old, indicator}
    // becomes {old, new, indicator}. Without an indicator among the subviews, the index is the end
    // of the list.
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
  // Capturing self keeps the controller alive until the transition ends. The old view is removed
  // here only when nothing slides; otherwise the completion in slide removes it, so that it stays
  // visible on its way out.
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

// Expects the new view to have its final frame already. Forward, left to right and 320 wide, the
// new view starts at x = 320 and ends at 0 while the old one goes to -320; reverse or a right to
// left layout flips the sign, and both together cancel out.
void UIPageViewController::slide(const std::shared_ptr<UIView>& from,
                                 const std::shared_ptr<UIView>& to,
                                 UIPageViewControllerNavigationDirection direction) {
  const CGRect target = to->frame();
  const double width = target.size.width;
  const double sign =
      (direction == UIPageViewControllerNavigationDirection::Forward ? 1 : -1) * forwardSide();
  // Set outside the animation block, so the view jumps to its starting place and only the way back
  // is animated.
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

// Asks the data source afresh on each call, so the dots follow both page changes and layout. With
// a height of 480 and a bottom inset of 34, the indicator's top is at 480 - 34 - 26 = 420.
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
  if (style_ == UIPageViewControllerTransitionStyle::Scroll &&
      orientation_ == UIPageViewControllerNavigationOrientation::Horizontal) {
    // Created for this style and orientation only; otherwise pan_ stays null. shared_from_this
    // needs the controller to be owned by a shared_ptr already.
    pan_ = UIPanGestureRecognizer::make(
        shared_from_this(), Selector::make("handlePan", &UIPageViewController::handlePan));
    container->addGestureRecognizer(pan_);
  }
  indicator_ = UIView::create<PageDots>();
  // Lets touches on the strip of dots reach the page beneath.
  indicator_->setUserInteractionEnabled(false);
  container->addSubview(indicator_);
  // A page set before the view was loaded had no container to go into, so its view is installed
  // here, at index 0 to lie beneath the indicator.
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
  // While a swipe moves the pages, their frames are the swipe's.
  if (pages_.empty() || swiping_ || settle_) return;
  // A sliding page already has its final frame as its model value; only a stale one is moved.
  if (auto pageView = pages_.front()->viewIfLoaded();
      pageView && pageView->frame() != container->bounds()) {
    pageView->setFrame(container->bounds());
  }
}

// Before the view is loaded there is no view to ask, so the application's direction decides.
double UIPageViewController::forwardSide() const {
  auto container = viewIfLoaded();
  auto direction = container ? container->effectiveUserInterfaceLayoutDirection()
                             : UIApplication::sharedApplication()->userInterfaceLayoutDirection();
  return direction == UIUserInterfaceLayoutDirection::RightToLeft ? -1 : 1;
}

// --- swipes ----------------------------------------------------------------------------------

void UIPageViewController::handlePan(const std::shared_ptr<NSObject>&) {
  if (!pan_) return;
  const double dx = pan_->translationInView(nullptr).x;
  switch (pan_->state()) {
    case UIGestureRecognizerState::Began:
      // A swipe starts from a page at rest.
      if (pages_.empty() || settle_ || !viewIfLoaded()) return;
      swiping_ = true;
      // Forgets the last swipe's answers, so the data source is asked again for each swipe.
      left_ = right_ = {};
      followFinger(dx);
      break;
    case UIGestureRecognizerState::Changed:
      if (swiping_) followFinger(dx);
      break;
    case UIGestureRecognizerState::Ended:
      if (swiping_) release(dx, pan_->velocityInView(nullptr).x, false);
      break;
    case UIGestureRecognizerState::Cancelled:
      // Cancelled pans snap back however far the pages were dragged.
      if (swiping_) release(dx, 0, true);
      break;
    default:
      break;
  }
}

// Caches the answer per side, null included, because followFinger asks on every movement. In a
// right to left layout forwardSide is -1, so the left side (-1) gets the page after the current
// one.
std::shared_ptr<UIViewController> UIPageViewController::pageOnSide(int side) {
  Neighbour& neighbour = side > 0 ? right_ : left_;
  if (neighbour.asked) return neighbour.page;
  // Marked before the data source is called, so a null answer or a nested call does not ask twice.
  neighbour.asked = true;
  auto source = dataSource();
  auto current = pages_.front();
  bool after = side == forwardSide();
  auto page = !source ? nullptr
              : after
                  ? source->pageViewControllerViewControllerAfterViewController(*this, current)
                  : source->pageViewControllerViewControllerBeforeViewController(*this, current);
  // A page that is shown elsewhere (or is this controller) cannot come in.
  if (!page || page == current || !canAdoptAsChild(*page) || !swiping_) return nullptr;
  addChildViewController(page);
  auto container = view();
  page->view()->setFrame(shifted(container->bounds(), side * container->bounds().size.width));
  const auto& subviews = container->subviews();
  auto at = std::find(subviews.begin(), subviews.end(), indicator_);
  container->insertSubviewAtIndex(page->view(), static_cast<std::size_t>(at - subviews.begin()));
  // Recorded before the delegate hears of it, so that if the delegate sets a page, abandonSwipe
  // finds this one and removes it.
  neighbour.page = page;
  if (auto delegate = delegate_.lock())
    delegate->pageViewControllerWillTransitionToViewControllers(*this, {page});
  return page;
}

// With a width of 320 and dx = -80, the current page goes to x = -80 and the right one to 240.
// Both neighbours are moved when present, since the finger may have crossed back over the start.
void UIPageViewController::followFinger(double dx) {
  auto container = viewIfLoaded();
  if (!container || pages_.empty()) return;
  const CGRect home = container->bounds();
  const double width = home.size.width;
  dx = std::clamp(dx, -width, width);
  // The finger drags towards the page on the other side: left for the page on the right.
  if (dx != 0 && !pageOnSide(dx < 0 ? 1 : -1)) dx = 0;
  if (!swiping_) return;  // the data source set a page meanwhile
  pages_.front()->view()->setFrame(shifted(home, dx));
  if (right_.page) right_.page->view()->setFrame(shifted(home, dx + width));
  if (left_.page) left_.page->view()->setFrame(shifted(home, dx - width));
}

void UIPageViewController::release(double dx, double velocity, bool cancelled) {
  swiping_ = false;
  auto container = viewIfLoaded();
  if (!container || pages_.empty()) return;
  const CGRect home = container->bounds();
  const double width = home.size.width;
  const int side = dx < 0 ? 1 : dx > 0 ? -1 : 0;
  auto target = side > 0 ? right_.page : side < 0 ? left_.page : nullptr;
  // The speed towards the target page (the finger moves away from its side).
  const double along = -side * velocity;
  // With a width of 320, dx = -100 at velocity -500 gives side 1 and along 500, so the page turns.
  // dx = -200 at velocity 400 gives along -400, so it snaps back although it is past half.
  const bool goes = !cancelled && target && along > -kFlingVelocity &&
                    (std::abs(dx) >= width / 2 || along > kFlingVelocity);
  auto previous = pages_.front();
  auto self = sharedAs<UIPageViewController>();
  // The pages brought in during the swipe, with their sides.
  std::vector<std::pair<std::shared_ptr<UIViewController>, int>> pending;
  if (left_.page) pending.emplace_back(left_.page, -1);
  if (right_.page) pending.emplace_back(right_.page, 1);
  left_ = right_ = {};
  const bool visible = isAppeared();
  if (goes) {
    if (visible) {
      previous->beginAppearanceTransition(false, true);
      target->beginAppearanceTransition(true, true);
    }
    // The target becomes the current page at the release, not at the end of the slide, so
    // viewControllers and the indicator already report it while the views still move.
    pages_ = {target};
    refreshIndicator();
  }
  // Every page slides by the same amount: the target to the middle, or the current page back.
  const double shift = goes ? -side * width : 0;
  // If finishSettle runs early and another swipe is released, the first slide's completion still
  // carries the old number and must not end the second slide.
  const int generation = ++settleGeneration_;
  // Holds self strongly, which keeps the controller alive until finishSettle empties settle_.
  // Pending pages that were not chosen leave first, then the page change is completed, and the
  // delegate hears last.
  settle_ = [self, previous, target, pending, goes, visible] {
    for (const auto& [page, pageSide] : pending) {
      if (!(goes && page == target)) self->removePendingPage(page);
    }
    if (goes) {
      previous->view()->removeFromSuperview();
      if (visible) {
        previous->endAppearanceTransition();
        target->endAppearanceTransition();
      }
      previous->removeFromParentViewController();
      target->didMoveToParentViewController(self);
    }
    // No page was brought in, so the delegate was never told of a transition and hears of no end
    // either.
    if (pending.empty()) return;
    if (auto delegate = self->delegate_.lock())
      delegate->pageViewControllerDidFinishAnimating(*self, true, {previous}, goes);
  };
  std::weak_ptr<UIPageViewController> weakSelf = self;
  UIView::animateWithDuration(
      kSettleDuration, 0, UIViewAnimationOptionCurveEaseOut,
      [&] {
        previous->view()->setFrame(shifted(home, shift));
        for (const auto& [page, pageSide] : pending)
          page->view()->setFrame(shifted(home, pageSide * width + shift));
      },
      [weakSelf, generation](bool) {
        auto controller = weakSelf.lock();
        if (controller && controller->settleGeneration_ == generation) controller->finishSettle();
      });
}

// The view and the parent are checked separately, so a page that has meanwhile moved to another
// place is not torn out of it.
void UIPageViewController::removePendingPage(const std::shared_ptr<UIViewController>& page) {
  if (auto pageView = page->viewIfLoaded(); pageView && pageView->superview() == viewIfLoaded())
    pageView->removeFromSuperview();
  if (page->parentViewController().get() == this) page->removeFromParentViewController();
}

void UIPageViewController::finishSettle() {
  if (!settle_) return;
  // Taken out first: what it runs may start another swipe or set a page.
  auto finish = std::move(settle_);
  // A moved-from std::function is not guaranteed to be empty, and an empty settle_ is what tells
  // handlePan and layout that the pages are at rest.
  settle_ = nullptr;
  finish();
}

// Covers both stages: after a release finishSettle completes the outcome already decided, while
// with the finger still down the swipe is undone.
void UIPageViewController::abandonSwipe() {
  finishSettle();
  if (!swiping_) return;
  // Makes handlePan ignore the rest of this pan, and a pageOnSide call still waiting for the data
  // source's answer drop it.
  swiping_ = false;
  for (const auto& page : {left_.page, right_.page})
    if (page) removePendingPage(page);
  left_ = right_ = {};
  if (auto container = viewIfLoaded(); container && !pages_.empty())
    pages_.front()->view()->setFrame(container->bounds());
}

}  // namespace platform
