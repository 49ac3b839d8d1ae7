/*
 * Checks safe area insets, view transitions and tab selection against windows built in memory.
 * Each test builds its own view tree with fixed frames, drives it with calls or simulated taps,
 * and then reads back frames, insets, superviews and appearance. The dissolve test replaces real
 * time with a manual clock, so its animation moves only when the run loop is advanced. The tab
 * test depends on the order of its steps: the window must be visible and laid out before frames
 * can be read or points tapped.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Clock.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/uikit/UITabBarController.hpp"
#include "platform/uikit/UIView.hpp"
#include "platform/uikit/UIWindow.hpp"

namespace platform {
namespace {

TEST(SafeAreaTest, AViewGetsTheShareOfTheWindowsInsetsItOverlaps) {
  auto window = UIWindow::make(CGRect{0, 0, 390, 844});
  window->setSafeAreaInsets({47, 0, 34, 0});
  auto full = UIView::make({0, 0, 390, 844});
  auto middle = UIView::make({0, 100, 390, 600});
  // Spans y 800 to 830, while the bottom inset of 34 starts at 844 - 34 = 810, so 20 points of it
  // are covered.
  auto low = UIView::make({0, 800, 390, 30});
  auto sliver = UIView::make({0, 834, 390, 10});
  for (const auto& view : {full, middle, low, sliver}) window->addSubview(view);
  EXPECT_EQ(full->safeAreaInsets(), (UIEdgeInsets{47, 0, 34, 0}));
  EXPECT_EQ(middle->safeAreaInsets(), UIEdgeInsetsZero);
  EXPECT_EQ(low->safeAreaInsets(), (UIEdgeInsets{0, 0, 20, 0}));
  EXPECT_EQ(sliver->safeAreaInsets(), (UIEdgeInsets{0, 0, 10, 0}));  // at most its own height
  EXPECT_EQ(UIView::make({0, 0, 390, 844})->safeAreaInsets(), UIEdgeInsetsZero);  // no window
}

TEST(ViewTransitionTest, ACrossDissolveSwapsTheViewsAndFadesTheNewOneIn) {
  ScopedManualClock clock;
  auto container = UIView::make({0, 0, 100, 100});
  auto below = UIView::make();
  auto from = UIView::make();
  auto above = UIView::make();
  for (const auto& view : {below, from, above}) container->addSubview(view);
  auto to = UIView::make();
  std::vector<bool> completions;
  UIView::transitionFromView(from, to, 0.3, UIViewAnimationOptionTransitionCrossDissolve,
                             [&](bool finished) { completions.push_back(finished); });
  // The new view takes the old one's index, between its neighbours, instead of going on top.
  EXPECT_EQ(container->subviews(), (std::vector<std::shared_ptr<UIView>>{below, to, above}));
  EXPECT_EQ(from->superview(), nullptr);
  // The model alpha has its final value at once; only the presentation alpha starts at 0 and
  // follows the clock.
  EXPECT_EQ(to->alpha(), 1);
  EXPECT_EQ(to->presentationAlpha(), 0);
  RunLoop::main().advanceBy(0.3);
  EXPECT_EQ(to->presentationAlpha(), 1);
  // A view outside any superview has nothing to be replaced in.
  UIView::transitionFromView(UIView::make(), UIView::make(), 0.3,
                             UIViewAnimationOptionTransitionCrossDissolve,
                             [&](bool finished) { completions.push_back(finished); });
  // The refused transition reports false with no further run loop advance, so its completion runs
  // during the call itself.
  EXPECT_EQ(completions, (std::vector<bool>{true, false}));
}

TEST(TabBarControllerTest, CodeSelectsWithoutTheDelegateAndTheBarLeavesRoomForTheSafeArea) {
  struct Refusing : UITabBarControllerDelegate {
    bool tabBarControllerShouldSelectViewController(
        UITabBarController&, const std::shared_ptr<UIViewController>&) override {
      // Counting the questions shows who was asked as well as what was refused: a tap must raise
      // the count, a selection from code must not.
      ++asked;
      return false;
    }
    int asked = 0;
  };
  auto window = UIWindow::make(CGRect{0, 0, 390, 844});
  window->setSafeAreaInsets({47, 0, 34, 0});
  auto tabs = UITabBarController::make();
  auto first = UIViewController::make();
  auto second = UIViewController::make();
  tabs->setViewControllers({first, second});
  auto refusing = std::make_shared<Refusing>();
  tabs->setDelegate(refusing);
  window->setRootViewController(tabs);
  window->makeKeyAndVisible();
  window->layoutIfNeeded();
  // The bar's 83 points include the bottom inset of 34, which leaves 49 for the buttons' part.
  EXPECT_EQ(tabs->tabBar()->frame(), (CGRect{0, 844 - 83, 390, 83}));
  EXPECT_EQ(tabs->tabBar()->tabButtons()[1]->frame(), (CGRect{195, 1, 195, 48}));
  EXPECT_EQ(first->view()->frame(), (CGRect{0, 0, 390, 844 - 83}));
  EXPECT_TRUE(first->isAppeared());

  // Falls in the second button, which covers x 195 to 390 and starts just below the bar's top at
  // 844 - 83 = 761.
  window->tapAtPoint({290, 800});
  EXPECT_EQ(refusing->asked, 1);
  EXPECT_EQ(tabs->selectedViewController(), first);
  tabs->setSelectedViewController(second);
  EXPECT_EQ(refusing->asked, 1);
  EXPECT_EQ(tabs->selectedIndex(), 1u);
  EXPECT_TRUE(second->isAppeared());
  EXPECT_FALSE(first->isAppeared());
  EXPECT_EQ(first->view()->superview(), nullptr);
  // An index past the end leaves the current selection alone instead of clearing it.
  tabs->setSelectedIndex(7);  // no such tab
  EXPECT_EQ(tabs->selectedIndex(), 1u);
}

}  // namespace
}  // namespace platform
