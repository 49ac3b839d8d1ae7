#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/foundation/Clock.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/uikit/UIButton.hpp"
#include "platform/uikit/UIPageViewController.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "tests/platform/uikit/ScreenPicture.hpp"

namespace platform {
namespace {

// Three pages in red, green and blue; it counts what it is asked and what its delegate hears.
struct Pages : UIPageViewControllerDataSource, UIPageViewControllerDelegate {
  Pages() {
    for (const auto& color : {UIColor::colorWithRed(1, 0, 0, 1), UIColor::colorWithRed(0, 1, 0, 1),
                              UIColor::colorWithRed(0, 0, 1, 1)}) {
      auto page = UIViewController::make();
      page->view()->setBackgroundColor(color);
      pages.push_back(page);
    }
  }
  long indexOf(const std::shared_ptr<UIViewController>& page) const {
    return std::find(pages.begin(), pages.end(), page) - pages.begin();
  }
  std::shared_ptr<UIViewController> pageViewControllerViewControllerBeforeViewController(
      UIPageViewController&, const std::shared_ptr<UIViewController>& page) override {
    ++asked;
    long i = indexOf(page);
    return i > 0 ? pages[static_cast<std::size_t>(i - 1)] : nullptr;
  }
  std::shared_ptr<UIViewController> pageViewControllerViewControllerAfterViewController(
      UIPageViewController&, const std::shared_ptr<UIViewController>& page) override {
    ++asked;
    long i = indexOf(page);
    return i + 1 < 3 ? pages[static_cast<std::size_t>(i + 1)] : nullptr;
  }
  void pageViewControllerWillTransitionToViewControllers(
      UIPageViewController&,
      const std::vector<std::shared_ptr<UIViewController>>& pending) override {
    told.push_back("will " + std::to_string(indexOf(pending.at(0))));
  }
  void pageViewControllerDidFinishAnimating(
      UIPageViewController&, bool finished,
      const std::vector<std::shared_ptr<UIViewController>>& previous, bool completed) override {
    told.push_back(std::string("did ") + (finished ? "finish " : "stop ") +
                   std::to_string(indexOf(previous.at(0))) + (completed ? " completed" : " back"));
  }
  std::vector<std::shared_ptr<UIViewController>> pages;
  int asked = 0;
  std::vector<std::string> told;
};

class PageSwipeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pager->setDataSource(pages);
    pager->setDelegate(pages);
    pager->setViewControllers({pages->pages[0]}, UIPageViewControllerNavigationDirection::Forward,
                              false);
    window->setRootViewController(pager);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
  }
  void TearDown() override {
    window->setRootViewController(nullptr);
    RunLoop::main().runUntilIdle();
  }

  // The finger touches down at (fromX, 400) and moves to toX in `steps` equal moves over
  // `seconds` of the clock; it stays down.
  std::shared_ptr<UITouch> drag(double fromX, double toX, double seconds, int steps = 4) {
    auto touch = window->touchDownAtPoint({fromX, 400});
    for (int i = 1; i <= steps; ++i) {
      RunLoop::main().advanceBy(seconds / steps);
      window->touchMoveToPoint(touch, {fromX + (toX - fromX) * i / steps, 400});
    }
    return touch;
  }
  // Lifts the finger where it is, after holding it still for `hold` seconds.
  void lift(const std::shared_ptr<UITouch>& touch, double hold) {
    RunLoop::main().advanceBy(hold);
    window->touchUpAtPoint(touch, touch->locationInView(nullptr));
  }
  double x(int page) {
    return pages->pages[static_cast<std::size_t>(page)]->view()->presentationFrame().origin.x;
  }
  // The colour drawn at (px, 400): 'r', 'g', 'b' or '?'.
  char drawnAt(double px) {
    auto pixel = testing::drawOnWhite(*window)->pixelAtPoint(px, 400);
    if (!pixel) return '?';
    if (pixel->red == 255 && pixel->green == 0 && pixel->blue == 0) return 'r';
    if (pixel->red == 0 && pixel->green == 255 && pixel->blue == 0) return 'g';
    if (pixel->red == 0 && pixel->green == 0 && pixel->blue == 255) return 'b';
    return '?';
  }

  testing::PhoneScreen phone;
  ScopedManualClock clock;
  std::shared_ptr<Pages> pages = std::make_shared<Pages>();
  std::shared_ptr<UIPageViewController> pager = UIPageViewController::make();
  std::shared_ptr<UIWindow> window = UIWindow::make(testing::kPhoneScreen);
};

TEST_F(PageSwipeTest, PagesFollowTheFingerAndAReleasePastHalfwayTurnsThePage) {
  auto touch = drag(300, 60, 0.4);
  // 240 points to the left: the first page has moved with the finger, the next one follows it in.
  EXPECT_EQ(x(0), -240);
  EXPECT_EQ(x(1), 150);
  EXPECT_EQ(drawnAt(100), 'r');
  EXPECT_EQ(drawnAt(200), 'g');
  EXPECT_EQ(pages->told, (std::vector<std::string>{"will 1"}));
  EXPECT_EQ(pages->pages[1]->parentViewController(), pager);

  lift(touch, 0.2);  // held still: no fling, but past half the width
  RunLoop::main().advanceBy(0.15);
  EXPECT_LT(x(1), 150);
  EXPECT_GT(x(1), 0);
  EXPECT_EQ(pages->told.size(), 1u);
  RunLoop::main().advanceBy(0.2);
  EXPECT_EQ(x(1), 0);
  EXPECT_EQ(drawnAt(20), 'g');
  EXPECT_EQ(pager->viewControllers(), (std::vector{pages->pages[1]}));
  EXPECT_EQ(pages->pages[0]->view()->superview(), nullptr);
  EXPECT_EQ(pages->pages[0]->parentViewController(), nullptr);
  EXPECT_TRUE(pages->pages[1]->isAppeared());
  EXPECT_EQ(pages->told, (std::vector<std::string>{"will 1", "did finish 0 completed"}));
}

TEST_F(PageSwipeTest, AShortSlowSwipeSnapsBackAndAFlingTurnsThePage) {
  lift(drag(300, 200, 0.5), 0.2);  // 100 points, then still
  RunLoop::main().advanceBy(0.4);
  EXPECT_EQ(x(0), 0);
  EXPECT_EQ(pager->viewControllers(), (std::vector{pages->pages[0]}));
  EXPECT_EQ(pages->pages[1]->view()->superview(), nullptr);
  EXPECT_EQ(pages->pages[1]->parentViewController(), nullptr);
  EXPECT_EQ(pages->told, (std::vector<std::string>{"will 1", "did finish 0 back"}));

  // The same 100 points in a tenth of a second, lifted at once: 1000 points per second.
  lift(drag(300, 200, 0.1), 0);
  RunLoop::main().advanceBy(0.4);
  EXPECT_EQ(pager->viewControllers(), (std::vector{pages->pages[1]}));
  EXPECT_EQ(pages->told.back(), "did finish 0 completed");

  // A fling back towards where the finger came from undoes even a long drag.
  auto touch = drag(380, 40, 0.4);
  for (double to : {80.0, 120.0}) {  // 260 points from the start, but going back fast
    RunLoop::main().advanceBy(0.02);
    window->touchMoveToPoint(touch, {to, 400});
  }
  lift(touch, 0);
  RunLoop::main().advanceBy(0.4);
  EXPECT_EQ(pager->viewControllers(), (std::vector{pages->pages[1]}));
  EXPECT_EQ(pages->told.back(), "did finish 1 back");
}

TEST_F(PageSwipeTest, TheFirstPageDoesNotMoveTowardsNoPageAndTapsStillReachItsButtons) {
  int taps = 0;
  auto button = UIButton::buttonWithType(
      UIButtonType::System, UIAction::actionWithHandler([&taps](UIAction&) { ++taps; }));
  button->setTitle("Tap", UIControlStateNormal);
  button->setFrame({100, 380, 200, 40});
  pages->pages[0]->view()->addSubview(button);

  auto touch = drag(100, 300, 0.4);  // towards the page before the first: none
  EXPECT_EQ(x(0), 0);
  lift(touch, 0);
  RunLoop::main().advanceBy(0.4);
  EXPECT_EQ(pages->asked, 1);  // asked once for the whole swipe
  EXPECT_TRUE(pages->told.empty());

  window->tapAtPoint({200, 400});
  EXPECT_EQ(taps, 1);
  // A swipe that starts on the button takes the touch from it: no tap, the page turns.
  lift(drag(200, 0, 0.3), 0.1);
  RunLoop::main().advanceBy(0.4);
  EXPECT_EQ(taps, 1);
  EXPECT_FALSE(button->isHighlighted());
  EXPECT_EQ(pager->viewControllers(), (std::vector{pages->pages[1]}));
}

TEST_F(PageSwipeTest, RightToLeftTheNextPageComesFromTheLeft) {
  window->setSemanticContentAttribute(UISemanticContentAttribute::ForceRightToLeft);
  auto touch = drag(60, 300, 0.4);
  EXPECT_EQ(x(0), 240);
  EXPECT_EQ(x(1), 240 - 390);
  EXPECT_EQ(drawnAt(20), 'g');
  lift(touch, 0.2);
  RunLoop::main().advanceBy(0.4);
  EXPECT_EQ(pager->viewControllers(), (std::vector{pages->pages[1]}));
  // In code too: forward brings the next page in from the left.
  pager->setViewControllers({pages->pages[2]}, UIPageViewControllerNavigationDirection::Forward,
                            true);
  EXPECT_EQ(x(2), -390);
  RunLoop::main().advanceBy(0.4);
  EXPECT_EQ(x(2), 0);
}

}  // namespace
}  // namespace platform
