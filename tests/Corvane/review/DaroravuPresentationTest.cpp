/*
 * Checks what the user gets to see from the engine: the system review prompt, the App Store review
 * page, the developer message and a host's own handler. The fixture builds the engine, launches a
 * scene and drains the main run loop, and each test then calls the engine and turns or advances
 * that loop to let queued work run. Results are read from the recorded review requests, the opened
 * URLs, the user defaults and the list of analytics events. Time stands at kStart until a test
 * advances it, so stored dates can be compared exactly.
 */
#include <gtest/gtest.h>

#include "Corvane/devmessage/DevMessageView.hpp"
#include "Corvane/review/Daroravu.hpp"
#include "Corvane/testing/DaroravuScope.hpp"
#include "Corvane/util/ServiceHosts.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/NSUserDefaults.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/storekit/SKStoreReviewController.hpp"
#include "platform/swiftui/UIHostingController.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "platform/uikit/UIWindowScene.hpp"

namespace corvane {
namespace {

using platform::NSUserDefaults;
using platform::RunLoop;
using platform::SKStoreReviewController;
using platform::UIApplication;
using platform::UISceneActivationState;

constexpr double kStart = 1700000000.0;

// An application with one launched window scene showing a root controller, an engine over a
// fresh store, and a record of the analytics events.
class DaroravuPresentationTest : public ::testing::Test {
 protected:
  // The engine exists before the scene is launched, so it is there for the first activation.
  // Draining the loop at the end keeps work queued by the launch out of the tests' own checks.
  DaroravuPresentationTest() {
    engine = scope.engine();
    engine->setAnalytics([this](const std::string& event, const auto& parameters) {
      events.push_back(event);
      // These events carry no parameters, and this is checked for each one that arrives.
      EXPECT_FALSE(parameters);
    });
    scene = scope.launch();
    root = scope.rootViewController();
    RunLoop::main().runUntilIdle();
  }
  // Runs work still delayed on the main loop while the members are alive, because the destructor
  // body comes before their destruction. The analytics callback holds a pointer to this fixture.
  ~DaroravuPresentationTest() override { RunLoop::main().advanceBy(60); }

  static testing::DaroravuScope::Options options() {
    testing::DaroravuScope::Options options;
    options.startTime = kStart;
    // With a non-zero identifier already stored, the engine needs no lookup, and the review page
    // has a known address.
    options.storedAppStoreId = 123456789;
    return options;
  }

  static std::shared_ptr<UIApplication> app() { return UIApplication::sharedApplication(); }
  static std::shared_ptr<NSUserDefaults> defaults() {
    return NSUserDefaults::standardUserDefaults();
  }

  // Declared first, so it is ready before the constructor body uses it and is destroyed after the
  // engine, the scene and the root controller.
  testing::DaroravuScope scope{options()};
  std::shared_ptr<Daroravu> engine;
  std::vector<std::string> events;
  std::shared_ptr<platform::UIWindowScene> scene;
  std::shared_ptr<platform::UIViewController> root;
};

// Two calls before the loop turns give two requests and two events: queued requests are not
// merged.
TEST_F(DaroravuPresentationTest, ReviewRequestAsksInTheForegroundActiveSceneOnTheMainQueue) {
  engine->showReviewRequest();
  EXPECT_TRUE(SKStoreReviewController::recordedRequests().empty()) << "queued, not run at once";
  engine->showReviewRequest();
  RunLoop::main().runUntilIdle();
  const auto requests = SKStoreReviewController::recordedRequests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].scene.lock(), scene);
  EXPECT_EQ(events, (std::vector<std::string>{"Review Request", "Review Request"}));
  EXPECT_FALSE(defaults()->objectForKey(Daroravu::kLastReviewShownKey)) << "records nothing";
}

// Being active is not enough and being a window scene is not enough; the request needs one scene
// that is both. Without it the analytics event is left out too.
TEST_F(DaroravuPresentationTest, NoForegroundActiveWindowSceneMeansNoRequest) {
  auto plainScene = platform::UIScene::make();  // active, but not a window scene
  app()->connectScene(plainScene);
  app()->setSceneActivationState(plainScene, UISceneActivationState::ForegroundActive);
  for (auto state :
       {UISceneActivationState::ForegroundInactive, UISceneActivationState::Background}) {
    app()->setSceneActivationState(scene, state);
    engine->showReviewRequest();
    RunLoop::main().runUntilIdle();
  }
  EXPECT_TRUE(SKStoreReviewController::recordedRequests().empty());
  EXPECT_TRUE(events.empty());
}

TEST_F(DaroravuPresentationTest, ReviewPageOpensTheWriteReviewAddressAndCountsAsARequest) {
  // The page opens during the call itself, so there is no turn of the run loop before the checks.
  engine->openReviewPage();
  const auto opened = app()->openedURLs();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].absoluteString(),
            "https://apps.apple.com/app/id123456789?action=write-review");
  EXPECT_EQ(opened[0].path(), "/app/id123456789");
  EXPECT_EQ(opened[0].query(), "action=write-review");
  EXPECT_EQ(defaults()->doubleForKey(Daroravu::kLastReviewShownKey), kStart);
  EXPECT_EQ(events, (std::vector<std::string>{"Open Review Page"}));
}

TEST_F(DaroravuPresentationTest, ReviewPageWithoutUsableIdentifierDoesNothing) {
  // A negative identifier (set by the host) names no App Store page; opening the page of its
  // magnitude would show another application's page.
  for (const std::optional<std::int64_t> identifier : {std::optional<std::int64_t>(), {-5}}) {
    engine->setAppStoreId(identifier);
    engine->openReviewPage();
    EXPECT_TRUE(app()->openedURLs().empty()) << identifier.value_or(0);
    EXPECT_FALSE(defaults()->objectForKey(Daroravu::kLastReviewShownKey));
    EXPECT_TRUE(events.empty());
  }
}

TEST_F(DaroravuPresentationTest, WithoutAnalyticsBothOperationsStillAct) {
  engine->setAnalytics(nullptr);
  engine->openReviewPage();
  engine->showReviewRequest();
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(app()->openedURLs().size(), 1u);
  EXPECT_EQ(SKStoreReviewController::recordedRequests().size(), 1u);
  EXPECT_EQ(defaults()->doubleForKey(Daroravu::kLastReviewShownKey), kStart);
  EXPECT_TRUE(events.empty());
}

TEST_F(DaroravuPresentationTest, ReviewPageUsesTheWebHostSetting) {
  ServiceHosts::setAppStoreWebHost("127.0.0.1:8443");
  engine->setAppStoreId(42);
  engine->openReviewPage();
  // The host setting is shared by the whole process, so it is restored before the assertion, which
  // could leave the test early. The opened URL has already been recorded by then.
  ServiceHosts::resetToDefaults();
  ASSERT_EQ(app()->openedURLs().size(), 1u);
  EXPECT_EQ(app()->openedURLs()[0].absoluteString(),
            "https://127.0.0.1:8443/app/id42?action=write-review");
}

TEST_F(DaroravuPresentationTest, DeveloperMessageComesOnceWhenTheScorePassesFifty) {
  // Written straight to the store, so the engine starts from 50 and a single point takes it over
  // the threshold.
  defaults()->setInteger(50, Daroravu::kUserScoreKey);
  engine->increaseUserScore(1);  // 51
  RunLoop::main().advanceBy(2.0);
  // The cast gives null both when nothing is presented and when another kind of controller is, so
  // one assertion covers both.
  auto hosting = std::dynamic_pointer_cast<platform::swiftui::UIHostingController>(
      root->presentedViewController());
  ASSERT_TRUE(hosting);
  EXPECT_TRUE(hosting->rootView().as<DevMessageView>());
  EXPECT_TRUE(defaults()->boolForKey(Daroravu::kAskedUserForReviewKey));
  EXPECT_TRUE(SKStoreReviewController::recordedRequests().empty())
      << "no rating in that evaluation";
  EXPECT_FALSE(defaults()->objectForKey(Daroravu::kLastReviewShownKey));

  hosting->dismissViewControllerAnimated(false);
  // The score is now 52, still above fifty, but the flag stored by the first message keeps it from
  // coming back, and the system prompt appears instead.
  engine->increaseUserScore(1);  // the next evaluation follows the normal rule
  RunLoop::main().advanceBy(2.0);
  EXPECT_FALSE(root->presentedViewController());
  EXPECT_EQ(SKStoreReviewController::recordedRequests().size(), 1u);
  EXPECT_EQ(events, (std::vector<std::string>{"Review Request"}));
}

// The limit is strict: 40 + 10 = 50 does not pass it, so the flag stays unset and the ordinary
// review request is made.
TEST_F(DaroravuPresentationTest, AScoreOfExactlyFiftyNeverShowsTheMessage) {
  defaults()->setInteger(40, Daroravu::kUserScoreKey);
  engine->increaseUserScore(10);
  RunLoop::main().advanceBy(2.0);
  EXPECT_FALSE(root->presentedViewController());
  EXPECT_FALSE(defaults()->boolForKey(Daroravu::kAskedUserForReviewKey));
  EXPECT_EQ(SKStoreReviewController::recordedRequests().size(), 1u);
}

TEST_F(DaroravuPresentationTest, HandlerReplacesTheSystemPrompt) {
  int handled = 0;
  engine->setHandleReviewRequest([&] {
    ++handled;
    EXPECT_EQ(defaults()->doubleForKey(Daroravu::kLastReviewShownKey), kStart)
        << "the request is recorded before the handler runs";
  });
  defaults()->setInteger(30, Daroravu::kUserScoreKey);
  // No turn of the loop separates this call from the check of the counter, so a handler that was
  // merely queued would fail the test.
  engine->showReviewRequestIfNeeded(false);
  EXPECT_EQ(handled, 1) << "runs on the calling thread";
  EXPECT_EQ(defaults()->doubleForKey(Daroravu::kLastReviewShownKey), kStart);
  RunLoop::main().runUntilIdle();
  EXPECT_TRUE(SKStoreReviewController::recordedRequests().empty());
  // The "Review Request" event belongs to the system prompt and is not sent when a handler takes
  // over.
  EXPECT_TRUE(events.empty());
}

TEST_F(DaroravuPresentationTest, EveryActivationAfterCreationCountsALaunch) {
  // The later check uses the difference, so it does not depend on what the launch in the fixture
  // has already added.
  const auto before = defaults()->integerForKey(Daroravu::kLaunchCountKey);
  for (int i = 0; i < 3; ++i) {
    app()->setSceneActivationState(scene, UISceneActivationState::Background);
    app()->setSceneActivationState(scene, UISceneActivationState::ForegroundActive);
  }
  // Returning from the inactive state counts as well, without a visit to the background: three
  // rounds above plus this one make the 4 expected below.
  app()->setSceneActivationState(scene, UISceneActivationState::ForegroundInactive);  // an alert
  app()->setSceneActivationState(scene, UISceneActivationState::ForegroundActive);
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(defaults()->integerForKey(Daroravu::kLaunchCountKey), before + 4);
}

}  // namespace
}  // namespace corvane
