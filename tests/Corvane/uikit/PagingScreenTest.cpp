/*
 * Checks that a pager slides between three pages in step with a hand-driven clock, and that its
 * page indicator sits above the bottom safe area. The Pages data source answers which page comes
 * before or after the current one, and goToNextPage and goToPreviousPage move the pager
 * accordingly. The test starts an animated move, advances the main run loop part of the way,
 * checks frames and drawn pixels, then advances past the end and checks that the old page has left
 * the view tree.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Corvane/uikit/UIPageViewControllerExtensions.hpp"
#include "Corvane/uikit/UIViewExtensions.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UIPageViewController.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "tests/support/Snapshot.hpp"

namespace corvane {
namespace {

using platform::CGRect;
using platform::RunLoop;
using platform::UIPageViewController;
using platform::UIViewController;

// Three coloured pages, each naming itself, with a page count for the indicator.
struct Pages : platform::UIPageViewControllerDataSource,
               platform::UIPageViewControllerDataSourcePresentation {
  Pages() {
    const platform::UIColor colors[] = {platform::UIColor::colorWithRed(1, 0.85, 0.8, 1),
                                        platform::UIColor::colorWithRed(0.85, 1, 0.85, 1),
                                        platform::UIColor::colorWithRed(0.85, 0.9, 1, 1)};
    for (int i = 0; i < 3; ++i) {
      auto page = UIViewController::make();
      page->view()->setBackgroundColor(colors[i]);
      auto label = platform::UILabel::make({40, 300, 310, 60});
      label->setText("Page " + std::to_string(i + 1));
      label->setFont(platform::UIFont::boldSystemFontOfSize(34));
      page->view()->addSubview(label);
      pages.push_back(page);
    }
  }
  // A page that is not in the list gives pages.size(), here 3, not -1.
  long indexOf(const std::shared_ptr<UIViewController>& page) const {
    return std::find(pages.begin(), pages.end(), page) - pages.begin();
  }
  std::shared_ptr<UIViewController> pageViewControllerViewControllerBeforeViewController(
      UIPageViewController&, const std::shared_ptr<UIViewController>& page) override {
    long i = indexOf(page);
    // The first page has nothing before it, and nullptr tells the pager so.
    return i > 0 ? pages[i - 1] : nullptr;
  }
  std::shared_ptr<UIViewController> pageViewControllerViewControllerAfterViewController(
      UIPageViewController&, const std::shared_ptr<UIViewController>& page) override {
    long i = indexOf(page);
    // The cast keeps the comparison signed, as i is a long. For the last page i + 1 is 3, which is
    // not below 3, so the answer is nullptr.
    return i + 1 < static_cast<long>(pages.size()) ? pages[i + 1] : nullptr;
  }
  long presentationCountForPageViewController(UIPageViewController&) override { return 3; }
  long presentationIndexForPageViewController(UIPageViewController& pager) override {
    // front() on an empty vector is undefined, so a pager that shows no page yet reports index 0.
    return pager.viewControllers().empty() ? 0 : indexOf(pager.viewControllers().front());
  }
  std::vector<std::shared_ptr<UIViewController>> pages;
};

TEST(PagingScreenTest, PagesSlideOnTheClockAndTheIndicatorFollows) {
  // The main screen outlives this test, so its scale is saved here and put back at the end.
  const double savedScale = platform::UIScreen::mainScreen()->scale();
  platform::UIScreen::mainScreen()->setScale(3);
  // With the manual clock in place, animations move only when the test advances the run loop,
  // which makes the mid-slide checks repeatable.
  platform::ScopedManualClock clock;
  auto pages = std::make_shared<Pages>();
  auto pager = UIPageViewController::make();
  pager->setDataSource(pages);
  pager->setViewControllers({pages->pages[0]},
                            platform::UIPageViewControllerNavigationDirection::Forward, false);
  auto window = platform::UIWindow::make(CGRect{0, 0, 390, 844});
  window->setSafeAreaInsets({47, 0, 34, 0});
  window->setRootViewController(pager);
  window->makeKeyAndVisible();
  window->layoutIfNeeded();
  // The indicator is 26 points high and ends where the 34-point bottom inset begins, so its top is
  // at 784.
  EXPECT_EQ(pager->pageIndicator()->frame(), (CGRect{0, 844 - 34 - 26, 390, 26}));

  auto first = pages->pages[0]->view(), second = pages->pages[1]->view();
  goToNextPage(*pager, true);
  EXPECT_EQ(second->presentationFrame().origin.x, 390);  // coming in from the right
  // At 0.175 seconds the slide is still under way; the further 0.2 below, 0.375 in total, takes it
  // past its end.
  RunLoop::main().advanceBy(0.175);
  EXPECT_GT(second->presentationFrame().origin.x, 0);
  EXPECT_LT(second->presentationFrame().origin.x, 390);
  EXPECT_LT(first->presentationFrame().origin.x, 0);  // leaving to the left
  EXPECT_EQ(first->superview(), pager->view());
  // Drawn mid-way: the first page's pink on the left, the second page's green on the right.
  auto midway = toImage(*window, true);
  EXPECT_EQ(midway->pixelAtPoint(10, 100)->red, 255);
  EXPECT_EQ(midway->pixelAtPoint(380, 100)->green, 255);
  // 0.85 x 255 = 216.75, which rounds to 217. The first page has red 255, so this value shows that
  // the second page is the one drawn here.
  EXPECT_EQ(midway->pixelAtPoint(380, 100)->red, 217);
  RunLoop::main().advanceBy(0.2);
  EXPECT_EQ(second->presentationFrame(), (CGRect{0, 0, 390, 844}));
  // The outgoing page stays in the pager's view during the slide and is removed once it ends.
  EXPECT_EQ(first->superview(), nullptr);
  EXPECT_SNAPSHOT(toImage(*window, true), "paging_second_page");

  // Without animation the third page is in place at once, so the next call can follow with no
  // clock step between.
  goToNextPage(*pager, false);
  goToNextPage(*pager, true);  // the last page: nothing moves
  EXPECT_EQ(pager->viewControllers().front(), pages->pages[2]);
  goToPreviousPage(*pager, true);
  auto third = pages->pages[2]->view();
  RunLoop::main().advanceBy(0.175);
  EXPECT_LT(second->presentationFrame().origin.x, 0);  // coming back in from the left
  EXPECT_GT(third->presentationFrame().origin.x, 0);   // leaving to the right
  RunLoop::main().advanceBy(0.2);
  EXPECT_EQ(third->superview(), nullptr);
  EXPECT_EQ(second->frame(), (CGRect{0, 0, 390, 844}));

  window->setRootViewController(nullptr);
  // Work still queued on the main run loop is run while the manual clock is in place, so that it
  // does not reach a later test.
  RunLoop::main().runUntilIdle();
  platform::UIScreen::mainScreen()->setScale(savedScale);
}

}  // namespace
}  // namespace corvane
