/*
 * Tests helpers that find the top view controller, dismiss a presented one, centre a view and
 * render a view to an image. They act on the shared application, so the fixture resets it around
 * each test, and launchWith supplies a scene with a key window for those that need one. Dismissal
 * tests set the delegates first, then present, dismiss, and drain the main loop before looking at
 * what is still presented.
 */
#include <gtest/gtest.h>

#include "Corvane/uikit/UIApplicationExtensions.hpp"
#include "Corvane/uikit/UIViewControllerExtensions.hpp"
#include "Corvane/uikit/UIViewExtensions.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/uikit/NSLayoutConstraint.hpp"
#include "platform/uikit/UINavigationController.hpp"
#include "platform/uikit/UIPresentationController.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "platform/uikit/UIWindowScene.hpp"

namespace corvane {
namespace {

using platform::RunLoop;
using platform::UIApplication;
using platform::UISceneActivationState;
using platform::UIViewController;

class PresentationHelpersTest : public ::testing::Test {
 protected:
  PresentationHelpersTest() { app()->reset(); }
  // Queued work is run before the reset; otherwise it would be left for the next test's turn of
  // the loop.
  ~PresentationHelpersTest() override {
    RunLoop::main().runUntilIdle();
    app()->reset();
  }
  static std::shared_ptr<UIApplication> app() { return UIApplication::sharedApplication(); }

  // A launched window scene whose key window shows `root`.
  std::shared_ptr<platform::UIWindowScene> launchWith(
      const std::shared_ptr<UIViewController>& root) {
    // The callback builds the window for the new scene. The loop is then drained, so work queued
    // by the launch is done before the test looks at anything.
    auto scene = app()->launch([&](const std::shared_ptr<platform::UIWindowScene>& s) {
      auto window = platform::UIWindow::make(s);
      window->setRootViewController(root);
      window->makeKeyAndVisible();
    });
    RunLoop::main().runUntilIdle();
    return scene;
  }
};

TEST_F(PresentationHelpersTest, TopMostFollowsThePresentedChainButNotContainers) {
  auto a = UIViewController::make();
  auto b = UIViewController::make();
  auto c = UIViewController::make();
  launchWith(a);
  EXPECT_EQ(topMostViewController(*app()), a);
  // Builds the chain a, b, c, in which each controller presents the next; the helper must follow
  // it to its end.
  a->presentViewController(b, false);
  b->presentViewController(c, false);
  EXPECT_EQ(topMostViewController(*app()), c);

  // The second half needs a fresh application, or the first scene would still be connected beside
  // the new one.
  app()->reset();
  auto navigation = platform::UINavigationController::make(UIViewController::make());
  navigation->pushViewController(UIViewController::make(), false);
  launchWith(navigation);
  // The answer is the navigation controller itself, not the controller pushed onto it, as nothing
  // has been presented.
  EXPECT_EQ(topMostViewController(*app()), navigation);
}

TEST_F(PresentationHelpersTest, TopMostChoosesTheForegroundSceneThenTheApplicationsKeyWindow) {
  auto root = UIViewController::make();
  auto scene = launchWith(root);
  app()->setSceneActivationState(scene, UISceneActivationState::ForegroundInactive);
  EXPECT_EQ(topMostViewController(*app()), root) << "an inactive scene (system alert) still counts";

  app()->setSceneActivationState(scene, UISceneActivationState::Background);
  EXPECT_EQ(topMostViewController(*app()), root) << "no foreground scene: the app's key window";

  // A foreground scene without key window wins over the application's key window elsewhere.
  auto bare = platform::UIWindowScene::make();
  app()->connectScene(bare);
  app()->setSceneActivationState(bare, UISceneActivationState::ForegroundActive);
  // The foreground scene is chosen before its windows are looked at, so its lack of a key window
  // gives nullptr and not `root`.
  EXPECT_EQ(topMostViewController(*app()), nullptr);

  app()->reset();
  EXPECT_EQ(topMostViewController(*app()), nullptr) << "no window at all";
}

// A presentation delegate that listens for dismissals.
class DismissalListener : public platform::NSObject,
                          public platform::UIAdaptivePresentationControllerDelegate,
                          public platform::UIAdaptivePresentationControllerDidDismiss {
 public:
  void presentationControllerDidDismiss(
      const std::shared_ptr<platform::UIPresentationController>& controller) override {
    told.push_back(controller);
  }
  // Keeps the controllers in the order they were reported, which the dismissal test checks.
  std::vector<std::shared_ptr<platform::UIPresentationController>> told;
};

// A presentation delegate that does not listen for dismissals.
class SilentDelegate : public platform::NSObject,
                       public platform::UIAdaptivePresentationControllerDelegate {};

TEST_F(PresentationHelpersTest, DoneAndCancelButtonsDismissAndTellTheDelegates) {
  auto root = UIViewController::make();
  launchWith(root);
  auto content = UIViewController::make();
  auto navigation = platform::UINavigationController::make(content);
  auto listener = std::make_shared<DismissalListener>();
  // One listener serves both the navigation controller and its content, so a single list shows who
  // was told and in what order.
  navigation->presentationController()->setDelegate(listener);
  content->presentationController()->setDelegate(listener);
  root->presentViewController(navigation, false);

  // The item is kept in a local because each read makes a new one, and the action below must come
  // from the item examined here.
  const auto done = doneButton(*content);
  EXPECT_NE(done, doneButton(*content)) << "a new item at each read";
  EXPECT_EQ(done->systemItem(), platform::UIBarButtonSystemItem::Done);
  EXPECT_EQ(cancelButton(*content)->systemItem(), platform::UIBarButtonSystemItem::Cancel);
  EXPECT_EQ(done->target(), content);

  EXPECT_TRUE(done->sendAction());
  // Both delegates have been told by the time sendAction returns, the content's first and the
  // enclosing navigation controller's second.
  ASSERT_EQ(listener->told.size(), 2u);
  EXPECT_EQ(listener->told[0], content->presentationController());
  EXPECT_EQ(listener->told[1], navigation->presentationController());
  // The loop must run before the presentation is checked, so that a dismissal still in progress
  // can finish.
  RunLoop::main().runUntilIdle();
  EXPECT_FALSE(root->presentedViewController());
}

TEST_F(PresentationHelpersTest, DismissWithoutListeningDelegateOnlyDismisses) {
  auto root = UIViewController::make();
  launchWith(root);
  auto presented = UIViewController::make();
  // This delegate does not implement the interface for being told, so the helper must get by
  // without it and still dismiss.
  auto silent = std::make_shared<SilentDelegate>();
  presented->presentationController()->setDelegate(silent);
  root->presentViewController(presented, false);
  dismissWithAnimation(*presented);
  RunLoop::main().runUntilIdle();
  EXPECT_FALSE(root->presentedViewController());
}

TEST_F(PresentationHelpersTest, CenterInActivatesOnlyTheAskedConstraints) {
  auto container = platform::UIView::make({0, 0, 200, 100});
  auto view = platform::UIView::make({0, 0, 20, 10});
  container->addSubview(view);
  // Looks at both views because a constraint may be held by either, and counts only active ones
  // whose first item is `view`.
  auto countFor = [&] {
    std::size_t count = 0;
    for (const auto& holder : {container, view})
      for (const auto& constraint : holder->constraints())
        if (constraint->isActive() && constraint->firstItem() == view) ++count;
    return count;
  };
  centerIn(*view, *container, false, false);
  EXPECT_EQ(countFor(), 0u);
  // The calls add up: this one activates one axis, the next one the other, so the count goes 0, 1,
  // 2.
  centerIn(*view, *container, true, false);
  EXPECT_EQ(countFor(), 1u);
  centerIn(*view, *container, false, true);
  EXPECT_EQ(countFor(), 2u);
  EXPECT_TRUE(view->translatesAutoresizingMaskIntoConstraints()) << "left to the caller";
  // Must come before the layout, as constraints made from the view's own frame would otherwise
  // compete with the centring ones. The 200 x 100 container then puts the centre at (100, 50).
  view->setTranslatesAutoresizingMaskIntoConstraints(false);
  container->layoutIfNeeded();
  EXPECT_EQ(view->center().x, 100);
  EXPECT_EQ(view->center().y, 50);
}

TEST_F(PresentationHelpersTest, ToImageHasTheBoundsSizeAndTheViewsPixels) {
  // At scale 2 the width of 100 points becomes 200 pixels, while the size stays in points.
  platform::UIScreen::mainScreen()->setScale(2);
  auto view = platform::UIView::make({0, 0, 100, 50});
  view->setBackgroundColor(platform::UIColor::colorWithRed(1, 0, 0, 1));
  const auto image = toImage(*view, true);
  // The scale is shared by the process, so it is put back before the first assertion that could
  // end the test early.
  platform::UIScreen::mainScreen()->setScale(1);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size().width, 100);
  EXPECT_EQ(image->size().height, 50);
  EXPECT_EQ(image->scale(), 2);
  EXPECT_EQ(image->pixelWidth(), 200);
  EXPECT_TRUE(image->isOpaque());
  EXPECT_EQ(image->pixelAt(10, 10), (platform::UIImage::Pixel{255, 0, 0, 255}));

  // A view without a frame has no area, yet the result is an image with zero pixels and not a null
  // pointer.
  const auto empty = toImage(*platform::UIView::make(), false);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->pixelWidth(), 0);
}

}  // namespace
}  // namespace corvane
