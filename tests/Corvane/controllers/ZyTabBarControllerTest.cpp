/*
 * Drives tab bar controllers through taps, index changes, paging helpers and size changes, and
 * checks the strip that marks the selected tab. The strip's frame jumps to its target while its
 * presentation frame slides there under a manual clock, so the tests read the first for the
 * destination and the second for progress. Some cases use a plain platform controller, or swap the
 * delegate, to show which behaviour comes from the custom controller acting as its own delegate.
 * The first placement depends on the order of loading, layout and one run loop turn, which several
 * tests go through step by step.
 */
#include <gtest/gtest.h>

#include "Corvane/controllers/ZyTabBarController.hpp"
#include "Corvane/uikit/UITabBarControllerExtensions.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/quartz/CAMediaTimingFunction.hpp"
#include "platform/uikit/UINavigationController.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "tests/Corvane/controls/ControlsPictures.hpp"
#include "tests/support/Snapshot.hpp"

namespace corvane {
namespace {

using namespace platform;

// Asking for `view()` loads the controller's view here, before it joins a tab bar; the distinct
// colours tell the tabs apart.
std::shared_ptr<UIViewController> tab(const std::string& title, UIColor color) {
  auto controller = UIViewController::make();
  controller->setTitle(title);
  controller->view()->setBackgroundColor(color);
  return controller;
}

class ZyTabBarControllerTest : public ::testing::Test {
 protected:
  // A 390 x 844 window showing `tabs` with the given controllers, laid out.
  void show(const std::shared_ptr<UITabBarController>& controller,
            const std::vector<std::shared_ptr<UIViewController>>& controllers,
            std::size_t selected = 0) {
    // The controllers go in before the index, which refers to them, and both before the window
    // shows the controller, so the strip's first placement already sees the chosen tab.
    controller->setViewControllers(controllers);
    controller->setSelectedIndex(selected);
    window->setRootViewController(controller);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
  }
  std::vector<std::shared_ptr<UIViewController>> threeTabs() {
    return {tab("Home", UIColor::whiteColor()), tab("Search", UIColor::yellowColor()),
            tab("Profile", UIColor::greenColor())};
  }
  // The indicator: the one tab bar subview that is not a tab button, kept in front.
  std::shared_ptr<UIView> indicator(const std::shared_ptr<UITabBarController>& controller) {
    // Relies on the strip being the last subview. On a plain `UITabBarController` the same call
    // returns some other view of the bar, so its result means nothing there.
    return controller->tabBar()->subviews().back();
  }
  // A tap on the middle of tab `index`'s button, through the window.
  void tapTab(const std::shared_ptr<UITabBarController>& controller, std::size_t index) {
    auto button = controller->tabBar()->tabButtons().at(index);
    // The button's frame is relative to the bar, while the tap needs window coordinates. For the
    // last of three tabs the middle is x 260 + 65 = 325 and y 795 + 1 + 24 = 820. An index beyond
    // the buttons throws in `at`.
    CGRect inWindow = button->convertRectToView(button->bounds(), window.get());
    window->tapAtPoint({CGRectGetMidX(inWindow), CGRectGetMidY(inWindow)});
  }

  ScopedManualClock clock;
  std::shared_ptr<UIWindow> window = UIWindow::make(CGRect{0, 0, 390, 844});
};

TEST_F(ZyTabBarControllerTest, TheIndicatorSitsOnTopOfTheSelectedTabsButton) {
  auto tabs = ZyTabBarController::make();
  show(tabs, threeTabs(), 1);
  const auto& buttons = tabs->tabBar()->tabButtons();
  ASSERT_EQ(buttons.size(), 3u);
  // Three tabs share the width equally, 390 / 3 = 130, and the buttons start 1 point down in the
  // 49 point bar.
  EXPECT_EQ(buttons[0]->frame(), (CGRect{0, 1, 130, 48}));
  EXPECT_EQ(buttons[1]->frame(), (CGRect{130, 1, 130, 48}));
  EXPECT_EQ(buttons[2]->frame(), (CGRect{260, 1, 130, 48}));
  auto bar = indicator(tabs);
  // Guards the helper: if the last subview were a tab button, the checks that follow would be
  // about the wrong view.
  EXPECT_FALSE(std::dynamic_pointer_cast<UIControl>(bar));
  // The strip takes its x and width from the selected button but starts at the bar's very top, 0
  // and not 1, and is 3 points high.
  EXPECT_EQ(bar->frame(), (CGRect{130, 0, 130, 3}));
  EXPECT_FALSE(bar->isHidden());
  EXPECT_EQ(bar->backgroundColor(), tabs->tabBar()->tintColor());
  // The controller is its own delegate. The cast is needed because the delegate base may lie at
  // another address within the object than the object itself.
  EXPECT_EQ(tabs->delegate().get(), static_cast<UITabBarControllerDelegate*>(tabs.get()));
  // Placed at once, not slid there.
  EXPECT_EQ(bar->presentationFrame(), bar->frame());
}

TEST_F(ZyTabBarControllerTest, TappingAnotherTabSlidesTheIndicatorAndDissolvesTheContent) {
  auto tabs = ZyTabBarController::make();
  auto controllers = threeTabs();
  show(tabs, controllers, 0);
  tapTab(tabs, 2);
  EXPECT_EQ(tabs->selectedIndex(), 2u);
  auto bar = indicator(tabs);
  // The destination is set as soon as the tap returns, and the old content has already left the
  // hierarchy, although the clock has not moved yet.
  EXPECT_EQ(bar->frame(), (CGRect{260, 0, 130, 3}));
  EXPECT_EQ(controllers[0]->view()->superview(), nullptr);
  EXPECT_EQ(controllers[2]->view()->superview(), tabs->view());
  EXPECT_TRUE(controllers[2]->isAppeared());
  EXPECT_FALSE(controllers[0]->isAppeared());

  // Both follow the default curve over 0.3 seconds: still on the way at 0.25 s, there at 0.3 s.
  auto ease = CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionEaseInEaseOut);
  // The values are times since the tap, while `advanceBy` takes steps, so the second round moves
  // on by 0.25 - 0.15 = 0.10.
  for (double at : {0.15, 0.25}) {
    RunLoop::main().advanceBy(at - (at > 0.2 ? 0.15 : 0));
    // Halfway, 0.15 / 0.3 = 0.5, the symmetric curve gives 0.5, so the strip should be at x 130
    // and the new content at half opacity. Starting from x 0, the position is simply 260 times the
    // progress.
    double progress = ease->valueAtFraction(at / 0.3);
    EXPECT_NEAR(bar->presentationFrame().origin.x, 260 * progress, 1e-3) << "at " << at;
    EXPECT_NEAR(controllers[2]->view()->presentationAlpha(), progress, 1e-5) << "at " << at;
  }
  // The last 0.05 seconds complete the 0.3, and both animations must rest exactly on their final
  // values.
  RunLoop::main().advanceBy(0.05);
  EXPECT_EQ(bar->presentationFrame(), (CGRect{260, 0, 130, 3}));
  EXPECT_EQ(controllers[2]->view()->presentationAlpha(), 1);
}

// The plain tab bar controller pops a navigation stack to its root on a repeated tap; the
// indicator controller refuses the tap before that can happen.
TEST_F(ZyTabBarControllerTest, ARepeatedTapOnTheSelectedTabDoesNothing) {
  for (bool indicated : {true, false}) {
    SCOPED_TRACE(indicated ? "ZyTabBarController" : "UITabBarController");
    std::shared_ptr<UITabBarController> tabs =
        indicated ? ZyTabBarController::make() : UITabBarController::make();
    // A stack of two screens makes the platform's reaction visible: a pop to the root would leave
    // one.
    auto navigation = UINavigationController::make(tab("Home", UIColor::whiteColor()));
    navigation->pushViewController(UIViewController::make(), false);
    show(tabs, {navigation, tab("Search", UIColor::yellowColor())}, 0);
    // Used for the custom controller alone; for the plain one the helper finds no strip.
    CGRect before = indicator(tabs)->frame();
    tapTab(tabs, 0);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    // The tap leaves both screens when the custom controller refuses it, and one when the platform
    // handles it, which also proves that the tap reached the button in both rounds.
    EXPECT_EQ(navigation->viewControllers().size(), indicated ? 2u : 1u);
    if (indicated) {
      EXPECT_EQ(indicator(tabs)->frame(), before);
    }
  }
}

TEST_F(ZyTabBarControllerTest, WithFewerThanTwoTabsTheIndicatorIsHidden) {
  auto single = ZyTabBarController::make();
  show(single, {tab("Home", UIColor::whiteColor())});
  EXPECT_TRUE(indicator(single)->isHidden());
  // Hidden does not mean skipped: the single tab spans the whole 390 points and the strip is sized
  // to match, ready for being shown.
  EXPECT_EQ(indicator(single)->frame(), (CGRect{0, 0, 390, 3}));  // still placed

  auto none = ZyTabBarController::make();
  show(none, {});
  // With no tabs there is no button to follow, so the strip is hidden and keeps a zero frame; the
  // selected index of 0 must not be used to look one up.
  EXPECT_TRUE(indicator(none)->isHidden());
  EXPECT_EQ(indicator(none)->frame(), CGRectZero);
}

TEST_F(ZyTabBarControllerTest, TheIndicatorKeepsTheTintTheBarHadWhenTheViewLoaded) {
  auto tabs = ZyTabBarController::make();
  // Set before the controller is shown, so red is the tint in force when the strip takes its
  // colour; the later change to blue must not reach it.
  tabs->tabBar()->setTintColor(UIColor::redColor());
  show(tabs, threeTabs());
  tabs->tabBar()->setTintColor(UIColor::blueColor());
  EXPECT_EQ(indicator(tabs)->backgroundColor(), UIColor::redColor());
}

TEST_F(ZyTabBarControllerTest, AnotherDelegateTakesTheSelectionChecksAway) {
  // Overrides nothing, so the delegate interface's default answers apply and the repeated tap is
  // let through.
  struct Permissive : UITabBarControllerDelegate {};
  auto tabs = ZyTabBarController::make();
  auto navigation = UINavigationController::make(tab("Home", UIColor::whiteColor()));
  navigation->pushViewController(UIViewController::make(), false);
  show(tabs, {navigation, tab("Search", UIColor::yellowColor())}, 0);
  // Held by a local until the test ends, so the new delegate is alive when the tap asks it.
  auto other = std::make_shared<Permissive>();
  tabs->setDelegate(other);
  tapTab(tabs, 0);
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(navigation->viewControllers().size(), 1u);  // the platform's own reaction again
}

TEST_F(ZyTabBarControllerTest, TheIndicatorFollowsARotationAlongItsAnimation) {
  auto tabs = ZyTabBarController::make();
  show(tabs, threeTabs(), 1);
  window->transitionToSize({844, 390}, 0.3);
  // The new width gives buttons of 844 / 3, about 281.33 points. That is also the x of the middle
  // tab, so one number serves for both position and width, compared with a tolerance because it is
  // not exact.
  double third = 844.0 / 3;
  EXPECT_NEAR(indicator(tabs)->frame().origin.x, third, 1e-9);
  EXPECT_NEAR(indicator(tabs)->frame().size.width, third, 1e-9);
  EXPECT_EQ(tabs->tabBar()->frame(), (CGRect{0, 390 - 49, 844, 49}));
  RunLoop::main().advanceBy(0.15);
  double shown = indicator(tabs)->presentationFrame().origin.x;
  // Halfway through the rotation the strip lies between its old x of 130 and its new one, so it
  // slides along and does not jump.
  EXPECT_GT(shown, 130);
  EXPECT_LT(shown, third);
  RunLoop::main().advanceBy(0.15);
  EXPECT_EQ(indicator(tabs)->presentationFrame(), indicator(tabs)->frame());
}

// The appearance placement may run before the window's first layout pass has given the tab
// buttons their frames: the indicator waits for a real frame and then goes there at once.
TEST_F(ZyTabBarControllerTest, TheFirstPlacementWaitsForARealButtonFrame) {
  auto tabs = ZyTabBarController::make();
  tabs->setViewControllers(threeTabs());
  tabs->setSelectedIndex(1);
  window->setRootViewController(tabs);
  window->makeKeyAndVisible();
  // Runs the work queued by the appearance on purpose before any forced layout, which is the order
  // in which the buttons have no frames yet.
  RunLoop::main().runUntilIdle();
  auto bar = indicator(tabs);
  EXPECT_EQ(bar->frame(), CGRectZero);
  window->layoutIfNeeded();
  EXPECT_EQ(bar->frame(), (CGRect{130, 0, 130, 3}));
  // The first real placement must not animate, or the strip would be seen growing out of the zero
  // frame.
  EXPECT_EQ(bar->presentationFrame(), bar->frame());
  EXPECT_FALSE(UIViewAnimation::isAnimating(*bar));
}

// A container that passes a size transition on may lay out only the tab bar in it: the indicator
// follows the buttons through its work alongside the transition, not through a layout pass.
TEST_F(ZyTabBarControllerTest, ASizeTransitionMovesTheIndicatorAlongsideItsAnimation) {
  auto tabs = ZyTabBarController::make();
  show(tabs, threeTabs(), 1);
  auto coordinator = UIViewControllerTransitionCoordinator::make(0.3);
  // The controller has to add its own work to the coordinator before `run` starts the transition.
  tabs->viewWillTransitionToSize({600, 844}, coordinator);
  coordinator->run([&] {
    // Stands in for the outer container: it resizes and lays out the bar alone, giving buttons of
    // 600 / 3 = 200 points. The controller's own view gets no layout pass, so the strip can reach
    // x 200 only through the coordinator.
    tabs->tabBar()->setFrame({0, 795, 600, 49});
    tabs->tabBar()->layoutIfNeeded();
  });
  EXPECT_EQ(indicator(tabs)->frame(), (CGRect{200, 0, 200, 3}));
  RunLoop::main().advanceBy(0.15);
  double shown = indicator(tabs)->presentationFrame().origin.x;
  EXPECT_GT(shown, 130);
  EXPECT_LT(shown, 200);
}

TEST_F(ZyTabBarControllerTest, ThePlacementIsRedoneOneTurnAfterAppearing) {
  auto tabs = ZyTabBarController::make();
  tabs->setViewControllers(threeTabs());
  tabs->setSelectedIndex(2);
  // Loading and laying out the view without a window places the strip on the third tab at x 260
  // before the controller has appeared.
  tabs->view()->setFrame({0, 0, 390, 844});
  tabs->view()->layoutIfNeeded();
  auto bar = indicator(tabs);
  // A selection made behind the controller's back is caught up by the next appearance.
  tabs->setSelectedIndex(0);
  window->setRootViewController(tabs);
  window->makeKeyAndVisible();
  // The appearance alone does not move the strip: it still marks the third tab although the first
  // is selected. The correction comes with the next turn of the run loop.
  EXPECT_EQ(bar->frame(), (CGRect{260, 0, 130, 3}));
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(bar->frame(), (CGRect{0, 0, 130, 3}));
}

TEST_F(ZyTabBarControllerTest, NeighbouringTabsGoThroughTheSameChecksAsATap) {
  // Says no to every selection, so a paging helper that set the index directly, without asking the
  // delegate, would be caught.
  struct Refusing : UITabBarControllerDelegate {
    bool tabBarControllerShouldSelectViewController(
        UITabBarController&, const std::shared_ptr<UIViewController>&) override {
      return false;
    }
  };
  auto refusing = std::make_shared<Refusing>();
  auto plain = UITabBarController::make();
  plain->setViewControllers(threeTabs());
  plain->setDelegate(refusing);
  goToNextPage(*plain, false);
  EXPECT_EQ(plain->selectedIndex(), 0u);

  auto tabs = ZyTabBarController::make();
  show(tabs, threeTabs(), 0);
  // There is no tab before the first, and the call must stay at 0 and not wrap round to the last.
  goToPreviousPage(*tabs, true);
  EXPECT_EQ(tabs->selectedIndex(), 0u);
  goToNextPage(*tabs, true);
  EXPECT_EQ(tabs->selectedIndex(), 1u);
  EXPECT_EQ(indicator(tabs)->frame(), (CGRect{130, 0, 130, 3}));
  // Two calls from index 1: the first reaches the last tab, 2, and the second has nowhere to go
  // and must leave it there.
  goToNextPage(*tabs, true);
  goToNextPage(*tabs, true);
  EXPECT_EQ(tabs->selectedIndex(), 2u);
  goToPreviousPage(*tabs, false);
  EXPECT_EQ(tabs->selectedIndex(), 1u);
}

TEST_F(ZyTabBarControllerTest, Picture) {
  auto tabs = ZyTabBarController::make();
  // The middle tab is selected so that the picture shows the strip clear of both ends of the bar.
  show(tabs, threeTabs(), 1);
  EXPECT_SNAPSHOT(render(*tabs->tabBar()), "tab_bar_three_tabs");
}

}  // namespace
}  // namespace corvane
