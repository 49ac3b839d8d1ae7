/*
 * Checks how pushing a screen changes the back button of the screen it covers. The display mode
 * sits on the covered controller's navigation item, while the title that results is read from the
 * navigation controller, so the tests look at both. A last test pins the plain platform
 * controller's behaviour as the baseline.
 */
#include <gtest/gtest.h>

#include "Corvane/controllers/ZyNavigationController.hpp"
#include "platform/uikit/UINavigationItem.hpp"

namespace corvane {
namespace {

using platform::UINavigationItemBackButtonDisplayMode;
using platform::UIViewController;

TEST(ZyNavigationControllerTest, EachPushLeavesTheCoveredScreenWithAnArrowOnlyBackButton) {
  auto root = UIViewController::make();
  root->setTitle("Settings");
  auto navigation = ZyNavigationController::make(root);
  EXPECT_EQ(root->navigationItem()->backButtonDisplayMode(),
            UINavigationItemBackButtonDisplayMode::Default);

  auto a = UIViewController::make();
  a->setTitle("Account");
  navigation->pushViewController(a, false);
  EXPECT_EQ(root->navigationItem()->backButtonDisplayMode(),
            UINavigationItemBackButtonDisplayMode::Minimal);
  // Pins the numeric value behind Minimal as well as its name.
  EXPECT_EQ(static_cast<long>(root->navigationItem()->backButtonDisplayMode()), 2);
  EXPECT_EQ(navigation->backButtonTitle(), "");

  auto b = UIViewController::make();
  navigation->pushViewController(b, false);
  EXPECT_EQ(a->navigationItem()->backButtonDisplayMode(),
            UINavigationItemBackButtonDisplayMode::Minimal);
  // The top screen keeps its default mode until something is pushed over it, as happened to the
  // one beneath.
  EXPECT_EQ(b->navigationItem()->backButtonDisplayMode(),
            UINavigationItemBackButtonDisplayMode::Default);
  EXPECT_EQ(navigation->viewControllers().size(), 3u);
}

TEST(ZyNavigationControllerTest, PushingOntoAnEmptyStackChangesNoItem) {
  auto navigation = ZyNavigationController::makeWithNibName(std::nullopt, nullptr);
  auto first = UIViewController::make();
  navigation->pushViewController(first, false);
  EXPECT_EQ(navigation->topViewController(), first);
  EXPECT_EQ(first->navigationItem()->backButtonDisplayMode(),
            UINavigationItemBackButtonDisplayMode::Default);
  // No title at all, unlike the empty string after a real push: with a single screen there is
  // nothing to go back to.
  EXPECT_EQ(navigation->backButtonTitle(), std::nullopt);
}

// The plain navigation controller's back button shows the previous title, which is what the
// minimal mode takes away.
TEST(ZyNavigationControllerTest, ThePlatformBackButtonShowsThePreviousTitleByDefault) {
  auto root = UIViewController::make();
  root->setTitle("Settings");
  auto navigation = platform::UINavigationController::make(root);
  navigation->pushViewController(UIViewController::make(), false);
  EXPECT_EQ(navigation->backButtonTitle(), "Settings");
  // The mode is changed on the covered root, not on the visible screen, and the back button's
  // title follows without another push.
  root->navigationItem()->setBackButtonDisplayMode(UINavigationItemBackButtonDisplayMode::Generic);
  EXPECT_EQ(navigation->backButtonTitle(), "Back");
}

}  // namespace
}  // namespace corvane
