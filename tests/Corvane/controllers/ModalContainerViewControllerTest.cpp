/*
 * Presents a modal container over a plain presenter in a 390 x 844 window and checks where its
 * root view and close button land, how it goes away and which roots it accepts. The fixture puts
 * the window on screen first, and its helper presents without animation and forces a layout, so
 * frames can be read straight afterwards. A dismissal by tap is looked at twice, before and after
 * the main run loop has drained, because the presenter is expected to have let go of the container
 * by the second look.
 */
#include <gtest/gtest.h>

#include "Corvane/controllers/ModalContainerViewController.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "tests/Corvane/controls/ControlsPictures.hpp"
#include "tests/support/Snapshot.hpp"

namespace corvane {
namespace {

using namespace platform;

// The members are built in the order they are declared and destroyed in reverse, so the manual
// clock is in place before the window and the presenter exist and outlasts both.
class ModalContainerViewControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window->setRootViewController(presenter);
    window->makeKeyAndVisible();
  }
  // Presents `container` full screen on the window's root and finishes the transition.
  void present(const std::shared_ptr<UIViewController>& container) {
    // The style has to be chosen before presenting; full screen is what makes the container's
    // bounds equal the window's 390 x 844 in the checks.
    container->setModalPresentationStyle(UIModalPresentationStyle::FullScreen);
    presenter->presentViewController(container, false);
    window->layoutIfNeeded();
  }

  ScopedManualClock clock;
  std::shared_ptr<UIWindow> window = UIWindow::make(CGRect{0, 0, 390, 844});
  std::shared_ptr<UIViewController> presenter = UIViewController::make();
};

// A root that hears which parent it moved to.
class ParentRecorder : public UIViewController {
 public:
  void didMoveToParentViewController(const std::shared_ptr<UIViewController>& parent) override {
    UIViewController::didMoveToParentViewController(parent);
    // Records every call, including a null parent on removal, so a test can compare the whole
    // history and not just the latest parent.
    parents.push_back(parent.get());
  }
  std::vector<const UIViewController*> parents;  // not owning: the parent owns the recorder
};

TEST_F(ModalContainerViewControllerTest, TheRootSits50PointsDownUnderACloseButtonInTheCorner) {
  auto root = UIViewController::create<ParentRecorder>();
  auto container = ModalContainerViewController::make(root);
  EXPECT_EQ(container->rootViewController(), root);
  EXPECT_EQ(root->parentViewController(), container);
  // One entry means one notification: adopting the root must neither skip the callback nor send it
  // twice.
  EXPECT_EQ(root->parents, (std::vector<const UIViewController*>{container.get()}));
  present(container);
  EXPECT_EQ(container->view()->bounds(), (CGRect{0, 0, 390, 844}));
  // The root is moved down, not shortened: it keeps the container's height of 844, so its lower
  // edge lies at 50 + 844 = 894, 50 points below the container's.
  EXPECT_EQ(root->view()->frame(), (CGRect{0, 50, 390, 844}));
  auto button = container->closeButton();
  EXPECT_EQ(button->superview(), container->view());
  EXPECT_EQ(container->view()->subviews().back(), button);  // above the root's view
  EXPECT_EQ(button->frame(), (CGRect{0, 0, 44, 44}));
  EXPECT_EQ(button->buttonType(), UIButtonType::Custom);
  EXPECT_TRUE(button->imageForState(UIControlStateNormal));
}

// The container is made (and its constraints set) before its view is on screen, so the insets
// it reads then are zero, whatever the window's are later.
TEST_F(ModalContainerViewControllerTest, TheButtonKeepsTheSafeAreaTheViewHadAtCreation) {
  // The window has its insets before the container is made, so a button that followed the safe
  // area would end up at x 10, y 47 and not in the corner.
  window->setSafeAreaInsets({47, 10, 34, 0});
  auto container = ModalContainerViewController::make(UIViewController::make());
  present(container);
  EXPECT_EQ(container->view()->safeAreaInsets(), (UIEdgeInsets{47, 10, 34, 0}));
  EXPECT_EQ(container->closeButton()->frame(), (CGRect{0, 0, 44, 44}));
}

TEST_F(ModalContainerViewControllerTest, ATapOnTheButtonDismissesAndTellsTheHostOnce) {
  auto container = ModalContainerViewController::make(UIViewController::make());
  int calls = 0;
  container->setOnViewWillDisappear([&] { ++calls; });
  present(container);
  // The point (22, 22) is the middle of the 44 x 44 button, and the view returned by the tap
  // proves that nothing lies over it.
  EXPECT_EQ(window->tapAtPoint({22, 22}), container->closeButton());
  // Read before the run loop turns: the host hears of the dismissal during the tap itself, while
  // the container is still on its way out. The same count after the loop is idle shows that
  // finishing the dismissal does not report it again.
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(container->isBeingDismissed());
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(presenter->presentedViewController(), nullptr);
  EXPECT_EQ(calls, 1);

  // Any other dismissal tells it too.
  present(container);
  // The same container is presented a second time and dismissed from the presenter's side, so the
  // callback must survive the first round and take the count from 1 to 2.
  presenter->dismissViewControllerAnimated(false);
  EXPECT_EQ(calls, 2);
}

TEST_F(ModalContainerViewControllerTest, TheButtonOfAReleasedContainerDoesNothing) {
  std::shared_ptr<UIButton> button;
  {
    // The container's one owner in this test is local to the block, so the button outlives it and
    // its action must cope with a target that is gone.
    auto container = ModalContainerViewController::make(UIViewController::make());
    button = container->closeButton();
  }
  // The event is sent straight to the button, because a button that is in no window cannot be
  // reached by a tap.
  button->sendActionsForControlEvents(UIControlEventPrimaryActionTriggered);
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(presenter->presentedViewController(), nullptr);
}

// A controller that is shown elsewhere (presented, or a window's root) cannot become the root: the
// container stays empty and the controller stays where it is.
TEST_F(ModalContainerViewControllerTest, ARootThatCannotBeAdoptedIsLeftAlone) {
  auto shown = UIViewController::make();
  presenter->presentViewController(shown, false);
  // Stops the test here if the presentation failed, since the loop below would then be testing an
  // ordinary free controller.
  ASSERT_EQ(presenter->presentedViewController(), shown);
  auto otherWindow = UIWindow::make(CGRect{0, 0, 390, 844});
  auto otherRoot = UIViewController::make();
  otherWindow->setRootViewController(otherRoot);
  otherWindow->makeKeyAndVisible();
  // Covers both ways of being shown elsewhere: `shown` is presented and `otherRoot` belongs to a
  // second window.
  for (const auto& root : {shown, otherRoot}) {
    auto container = ModalContainerViewController::make(root);
    EXPECT_EQ(container->rootViewController(), nullptr);
    EXPECT_EQ(root->parentViewController(), nullptr);
    EXPECT_NE(root->view()->superview(), container->view());
    EXPECT_TRUE(container->view()->subviews().empty());
  }
  EXPECT_EQ(presenter->presentedViewController(), shown);
  EXPECT_EQ(otherWindow->rootViewController(), otherRoot);
}

TEST_F(ModalContainerViewControllerTest, AContainerWithoutRootIsEmpty) {
  auto container = ModalContainerViewController::makeWithNibName(std::nullopt, nullptr);
  present(container);
  EXPECT_EQ(container->rootViewController(), nullptr);
  EXPECT_TRUE(container->view()->subviews().empty());
  // The second way to have no root: a null one given to `make`, laid out without being presented.
  auto bare = ModalContainerViewController::make(nullptr);
  bare->view()->layoutIfNeeded();
  EXPECT_TRUE(bare->view()->subviews().empty());
}

TEST_F(ModalContainerViewControllerTest, Picture) {
  auto root = UIViewController::make();
  root->view()->setBackgroundColor(UIColor::secondarySystemBackgroundColor());
  auto container = ModalContainerViewController::make(root);
  container->view()->setBackgroundColor(UIColor::whiteColor());
  // No window is involved, so the size is set by hand. With the root starting 50 points down, 110
  // of the 160 points of height show its grey.
  container->view()->setFrame({0, 0, 200, 160});
  EXPECT_SNAPSHOT(render(*container->view()), "modal_container");
}

}  // namespace
}  // namespace corvane
