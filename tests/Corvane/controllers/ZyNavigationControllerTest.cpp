/*
 * Pushes screens onto navigation controllers and checks what the back button shows, which depends
 * on the navigation item of the covered screen and not on that of the new top one. The short tests
 * read display modes and titles directly. The long one builds a bundle, a window and a main screen
 * at scale 3 around the icon picker and compares pictures before and after a push. It changes
 * state shared by the whole process, so it saves the screen's values first and cleans up at its
 * end.
 */
#include <gtest/gtest.h>

#include "Corvane/appicon/AppIconViewController.hpp"
#include "Corvane/controllers/ZyNavigationController.hpp"
#include "Corvane/uikit/UIViewExtensions.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UINavigationBar.hpp"
#include "platform/uikit/UINavigationItem.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "tests/support/Snapshot.hpp"
#include "tests/support/TemporaryBundle.hpp"
#include "tests/support/TestImages.hpp"

namespace corvane {
namespace {

using platform::UINavigationItemBackButtonDisplayMode;
using platform::UIViewController;

TEST(ZyNavigationControllerTest, EachPushLeavesTheCoveredScreenWithAnArrowOnlyBackButton) {
  auto root = UIViewController::make();
  root->setTitle("Settings");
  // Becoming the root covers nothing, so the root's item still has its default mode here; the
  // change is due when something is pushed over it.
  auto navigation = ZyNavigationController::make(root);
  EXPECT_EQ(root->navigationItem()->backButtonDisplayMode(),
            UINavigationItemBackButtonDisplayMode::Default);

  auto a = UIViewController::make();
  a->setTitle("Account");
  navigation->pushViewController(a, false);
  EXPECT_EQ(root->navigationItem()->backButtonDisplayMode(),
            UINavigationItemBackButtonDisplayMode::Minimal);
  // Pins the raw value as well as the name, so renumbering the enum would fail here.
  EXPECT_EQ(static_cast<long>(root->navigationItem()->backButtonDisplayMode()), 2);
  // An empty string is a back button without text, though the covered screen has the title
  // "Settings"; having no back button at all is `std::nullopt`, as the empty stack test shows.
  EXPECT_EQ(navigation->backButtonTitle(), "");

  auto b = UIViewController::make();
  navigation->pushViewController(b, false);
  // The second push changes `a`, the screen it covers, and leaves `b` alone until something covers
  // that in turn.
  EXPECT_EQ(a->navigationItem()->backButtonDisplayMode(),
            UINavigationItemBackButtonDisplayMode::Minimal);
  EXPECT_EQ(b->navigationItem()->backButtonDisplayMode(),
            UINavigationItemBackButtonDisplayMode::Default);
  EXPECT_EQ(navigation->viewControllers().size(), 3u);
}

TEST(ZyNavigationControllerTest, PushingOntoAnEmptyStackChangesNoItem) {
  // There is no covered screen on the first push, so the step that changes its item must be
  // skipped and not applied to the screen being pushed.
  auto navigation = ZyNavigationController::makeWithNibName(std::nullopt, nullptr);
  auto first = UIViewController::make();
  navigation->pushViewController(first, false);
  EXPECT_EQ(navigation->topViewController(), first);
  EXPECT_EQ(first->navigationItem()->backButtonDisplayMode(),
            UINavigationItemBackButtonDisplayMode::Default);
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
  // Changing the covered screen's item alters the title without another push, so the title is
  // worked out from the item's current mode.
  root->navigationItem()->setBackButtonDisplayMode(UINavigationItemBackButtonDisplayMode::Generic);
  EXPECT_EQ(navigation->backButtonTitle(), "Back");
}

// The icon picker as a host shows it: inside the library's navigation controller on a 390 x 844
// screen at scale 3, with a translated title; a pushed screen then has the arrow-only back button.
TEST(ZyNavigationControllerTest, TheIconPickerShowsItsTitleInTheBarAndPushedScreensAnArrowBack) {
  using platform::PlistValue;
  // The main screen is shared by the tests in this process, so its values are kept for the end. A
  // fatal assertion between here and there would return early and leave the screen changed for
  // later tests.
  const auto savedBounds = platform::UIScreen::mainScreen()->bounds();
  const double savedScale = platform::UIScreen::mainScreen()->scale();
  platform::UIScreen::mainScreen()->setBounds({0, 0, 390, 844});
  platform::UIScreen::mainScreen()->setScale(3);
  platform::ScopedManualClock clock;
  testing::TemporaryBundle bundle;
  // The two alternate icons are declared with empty dictionaries; their pictures come from the
  // preview resources written next, matched by name.
  bundle.writeInfo(
      {{"CFBundleIdentifier", PlistValue("com.example.nav")},
       {"CFBundleIcons",
        PlistValue(PlistValue::Dictionary{
            {"CFBundleAlternateIcons", PlistValue(PlistValue::Dictionary{
                                           {"Ocean", PlistValue(PlistValue::Dictionary{})},
                                           {"Sunset", PlistValue(PlistValue::Dictionary{})}})}})}});
  // At 180 pixels and scale 3 a preview is 60 points wide, which is why the screen's scale is set
  // before the picker is made.
  bundle.writeResource("Ocean-preview@3x.png", testing::solidColorPNG(180, 180, 0.1, 0.4, 0.8));
  bundle.writeResource("Sunset-preview@3x.png", testing::solidColorPNG(180, 180, 0.95, 0.5, 0.2));
  // Maps the key to a different text, so the title check can tell a translated title from the bare
  // key.
  bundle.writeStrings("en", "\"Change App Icon\" = \"Choose an Icon\";");

  auto picker = AppIconViewController::makeViewController(nullptr);
  auto navigation = ZyNavigationController::make(picker);
  auto window = platform::UIWindow::make(platform::CGRect{0, 0, 390, 844});
  window->setSafeAreaInsets({47, 0, 34, 0});
  window->setRootViewController(navigation);
  window->makeKeyAndVisible();
  window->layoutIfNeeded();
  window->layoutIfNeeded();
  const auto& bar = navigation->navigationBar();
  EXPECT_EQ(bar->titleLabel()->text(), "Choose an Icon");
  // The picker is the root of the stack, so there is nothing to go back to.
  EXPECT_TRUE(bar->backButton()->isHidden());
  // The picker starts below the top inset of 47 and a bar of 44 points, 47 + 44 = 91, and reaches
  // the window's bottom edge with 844 - 91 = 753 points of height.
  EXPECT_EQ(picker->view()->frame(), (platform::CGRect{0, 91, 390, 844 - 91}));
  EXPECT_SNAPSHOT(toImage(*window, true), "icon_picker_in_navigation");

  auto details = UIViewController::make();
  details->setTitle("Details");
  details->view()->setBackgroundColor(platform::UIColor::whiteColor());
  navigation->pushViewController(details, true);
  // The push is animated, so the clock is moved 0.4 seconds on to let it finish before the bar is
  // read and drawn.
  platform::RunLoop::main().advanceBy(0.4);
  EXPECT_EQ(bar->titleLabel()->text(), "Details");
  EXPECT_FALSE(bar->backButton()->isHidden());
  // The picker has a title, so an empty text here comes from the minimal mode set by the push.
  EXPECT_EQ(bar->backButton()->currentTitle(), "");
  window->layoutIfNeeded();
  EXPECT_LT(bar->backButton()->frame().size.width, 30);  // the chevron alone
  EXPECT_SNAPSHOT(toImage(*window, true), "pushed_screen_minimal_back");

  // The window lets go of the navigation controller and the run loop drains before the application
  // is reset and the screen gets its old values back, so work still queued runs against the setup
  // it was made for.
  window->setRootViewController(nullptr);
  platform::RunLoop::main().runUntilIdle();
  platform::UIApplication::sharedApplication()->reset();
  platform::UIScreen::mainScreen()->setBounds(savedBounds);
  platform::UIScreen::mainScreen()->setScale(savedScale);
}

}  // namespace
}  // namespace corvane
