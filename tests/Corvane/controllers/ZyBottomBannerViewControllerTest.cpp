/*
 * Checks a container that gives its bottom edge to a banner and the remaining height to a content
 * controller. No window is used: the tests size the container's view by hand and lay it out
 * directly. Setting a banner changes the frames at once, while the presentation frames travel
 * there over 0.3 seconds of manual clock time, so `frame()` gives the destination and
 * `presentationFrame()` the state on the way. Other cases cover a view that is not loaded yet,
 * missing content and the status bar preferences taken from the content.
 */
#include <gtest/gtest.h>

#include "Corvane/controllers/ZyBottomBannerViewController.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "tests/Corvane/controls/ControlsPictures.hpp"
#include "tests/support/Snapshot.hpp"

namespace corvane {
namespace {

using namespace platform;

// A content controller with chosen status bar and home indicator answers.
class ChromeController : public UIViewController {
 public:
  // Each of the three answers differs from what a plain controller gives (Default, false, false),
  // so a container that fell back to its own defaults would be caught.
  UIStatusBarStyle preferredStatusBarStyle() const override {
    return UIStatusBarStyle::LightContent;
  }
  bool prefersStatusBarHidden() const override { return true; }
  bool prefersHomeIndicatorAutoHidden() const override { return true; }
};

// Asking for the view loads it, and the forced layout gives the content its full 390 x 844 before
// a test adds a banner. Tests about an unloaded view must not use this helper.
std::shared_ptr<ZyBottomBannerViewController> loadedContainer(
    const std::shared_ptr<UIViewController>& content) {
  auto container = ZyBottomBannerViewController::make(content);
  container->view()->setFrame({0, 0, 390, 844});
  container->view()->layoutIfNeeded();
  return container;
}

TEST(ZyBottomBannerViewControllerTest, TheContentFillsTheContainerUntilABannerComes) {
  ScopedManualClock clock;
  auto content = UIViewController::make();
  auto container = loadedContainer(content);
  EXPECT_EQ(content->parentViewController(), container);
  EXPECT_EQ(content->view()->superview(), container->view());
  EXPECT_EQ(content->view()->frame(), (CGRect{0, 0, 390, 844}));
  // The initial empty banner view never goes on screen.
  EXPECT_EQ(container->view()->subviews().size(), 1u);
}

TEST(ZyBottomBannerViewControllerTest, ABannerTakesTheBottomOverAShortAnimation) {
  ScopedManualClock clock;
  auto content = UIViewController::make();
  auto container = loadedContainer(content);
  auto banner = UIView::make({0, 0, 390, 50});
  container->setBottomView(banner);
  EXPECT_EQ(banner->superview(), container->view());
  // The content's new height is 844 - 50 = 794, which is also the banner's top. These are the
  // final frames, correct before any time has passed.
  EXPECT_EQ(content->view()->frame(), (CGRect{0, 0, 390, 794}));
  EXPECT_EQ(banner->frame(), (CGRect{0, 794, 390, 50}));
  // The content shrinks over 0.3 seconds as the banner slides up from below the bottom edge:
  // halfway they have not arrived, at the end they have, and the banner's top meets the content.
  RunLoop::main().advanceBy(0.15);
  double shownHeight = content->view()->presentationFrame().size.height;
  EXPECT_GT(shownHeight, 794);
  EXPECT_LT(shownHeight, 844);
  // Comparing the banner with the content's height, not with a fixed number, checks that no gap or
  // overlap opens between them during the slide.
  EXPECT_NEAR(banner->presentationFrame().origin.y, shownHeight, 1e-9);
  // The second 0.15 completes the 0.3 seconds, so the presentation frames must now equal the final
  // ones exactly.
  RunLoop::main().advanceBy(0.15);
  EXPECT_EQ(content->view()->presentationFrame(), (CGRect{0, 0, 390, 794}));
  EXPECT_EQ(banner->presentationFrame(), (CGRect{0, 794, 390, 50}));
}

TEST(ZyBottomBannerViewControllerTest, ReplacingRemovingAndEmptyBanners) {
  ScopedManualClock clock;
  auto content = UIViewController::make();
  auto container = loadedContainer(content);
  auto small = UIView::make({0, 0, 390, 50});
  auto tall = UIView::make({0, 0, 390, 90});
  container->setBottomView(small);
  // The replacement comes while the first banner's slide has not advanced at all. The height must
  // be worked out from the container, 844 - 90 = 754; taking the new banner off the already
  // shortened content would give 794 - 90 = 704.
  container->setBottomView(tall);
  EXPECT_EQ(small->superview(), nullptr);
  EXPECT_EQ(tall->superview(), container->view());
  EXPECT_EQ(content->view()->frame().size.height, 754);
  EXPECT_EQ(tall->frame(), (CGRect{0, 754, 390, 90}));

  // Taking the banner away gives its height back.
  container->setBottomView(nullptr);
  EXPECT_EQ(tall->superview(), nullptr);
  EXPECT_EQ(container->bottomView(), nullptr);
  EXPECT_EQ(content->view()->frame().size.height, 844);

  // A banner of zero height is accepted and takes nothing away: 844 - 0 = 844.
  container->setBottomView(UIView::make({0, 0, 390, 0}));
  EXPECT_EQ(content->view()->frame().size.height, 844);
}

TEST(ZyBottomBannerViewControllerTest, ABannerBeforeTheViewLoadsLoadsItFirst) {
  ScopedManualClock clock;
  auto content = UIViewController::make();
  auto container = ZyBottomBannerViewController::make(content);
  auto banner = UIView::make({0, 0, 390, 50});
  // Nothing has touched the container's view so far, so this call has to load it, and with it
  // adopt the content, before there is anything to put the banner in.
  container->setBottomView(banner);
  ASSERT_TRUE(container->isViewLoaded());
  EXPECT_EQ(content->parentViewController(), container);
  EXPECT_EQ(banner->superview(), container->view());
  // The view was given no frame here, so the expected place is derived from whatever bounds it
  // loaded with.
  CGRect b = container->view()->bounds();
  EXPECT_EQ(banner->frame(), (CGRect{0, b.size.height - 50, b.size.width, 50}));
}

TEST(ZyBottomBannerViewControllerTest, PreferencesFollowTheContent) {
  // The preferences are asked for without the test loading a view or running a layout, so they
  // must come from the content controller itself.
  auto chrome = ZyBottomBannerViewController::make(UIViewController::create<ChromeController>());
  EXPECT_EQ(chrome->preferredStatusBarStyle(), UIStatusBarStyle::LightContent);
  EXPECT_TRUE(chrome->prefersStatusBarHidden());
  EXPECT_TRUE(chrome->prefersHomeIndicatorAutoHidden());
  // The counterpart with ordinary content: it shows that the answers above were forwarded and are
  // not fixed in the container.
  auto plain = ZyBottomBannerViewController::make(UIViewController::make());
  EXPECT_EQ(plain->preferredStatusBarStyle(), UIStatusBarStyle::Default);
  EXPECT_FALSE(plain->prefersStatusBarHidden());
  EXPECT_FALSE(plain->prefersHomeIndicatorAutoHidden());
}

TEST(ZyBottomBannerViewControllerTest, AContainerWithoutContentStaysEmptyAndCalm) {
  ScopedManualClock clock;
  // Made without content, the container must still load and lay out, here with no subviews.
  auto container = ZyBottomBannerViewController::makeWithNibName(std::nullopt, nullptr);
  container->view()->setFrame({0, 0, 390, 844});
  container->view()->layoutIfNeeded();
  EXPECT_TRUE(container->view()->subviews().empty());
  auto banner = UIView::make({0, 0, 390, 50});
  container->setBottomView(banner);
  // The banner's place does not depend on there being content: it still sits at 844 - 50 = 794
  // across the full width.
  EXPECT_EQ(banner->frame(), (CGRect{0, 794, 390, 50}));
  EXPECT_EQ(container->preferredStatusBarStyle(), UIStatusBarStyle::Default);
}

TEST(ZyBottomBannerViewControllerPicture, AFiftyPointBannerUnderTheContent) {
  ScopedManualClock clock;
  auto content = UIViewController::make();
  content->view()->setBackgroundColor(UIColor::secondarySystemBackgroundColor());
  auto container = ZyBottomBannerViewController::make(content);
  container->view()->setFrame({0, 0, 200, 240});
  auto banner = UIView::make({0, 0, 200, 50});
  banner->setBackgroundColor(UIColor::systemBlueColor());
  container->setBottomView(banner);
  // Runs the slide to its end so that the picture shows the resting state: content from 0 to 190
  // and the blue banner from 190 to 240.
  RunLoop::main().advanceBy(0.3);
  EXPECT_SNAPSHOT(render(*container->view()), "banner_container");
}

}  // namespace
}  // namespace corvane
