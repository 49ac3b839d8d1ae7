/*
 * Exercises the application object's scene states, key windows and URL opening through the shared
 * instance. The fixture records the names of five notifications in posting order, and the tests
 * compare that record with the state changes they ask for. Application state is derived from all
 * connected scenes together, so several tests use two scenes to tell scene events from application
 * events. Since the instance is shared, the fixture resets it before and after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/NSNotificationCenter.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "platform/uikit/UIWindowScene.hpp"

namespace platform {
namespace {

using S = UISceneActivationState;

class UIApplicationTest : public ::testing::Test {
 protected:
  // The reset comes before the observers are added, so nothing it posts can end up in the record
  // of the new test.
  void SetUp() override {
    app->reset();
    for (const auto* name :
         {&UIApplicationDidBecomeActiveNotification, &UIApplicationWillResignActiveNotification,
          &UIApplicationDidEnterBackgroundNotification,
          &UIApplicationWillEnterForegroundNotification, &UISceneDidActivateNotification}) {
      tokens.push_back(NSNotificationCenter::defaultCenter()->addObserverForName(
          *name, nullptr, nullptr,
          [this](const NSNotification& n) { posted.push_back(n.name.rawValue); }));
    }
  }
  // The observers capture the fixture by pointer, so they must be gone before it is destroyed.
  // Work still queued on the main run loop is then drained, so that it cannot run inside the next
  // test, and the reset comes last.
  void TearDown() override {
    for (const auto& t : tokens) NSNotificationCenter::defaultCenter()->removeObserver(t);
    RunLoop::main().runUntilIdle();
    app->reset();
  }
  int count(const std::string& name) const {
    return static_cast<int>(std::count(posted.begin(), posted.end(), name));
  }

  std::shared_ptr<UIApplication> app = UIApplication::sharedApplication();
  std::vector<std::shared_ptr<NSObject>> tokens;
  std::vector<std::string> posted;
};

TEST_F(UIApplicationTest, DidBecomeActiveIsPostedExactlyAtEachActivation) {
  auto scene = app->launch();
  EXPECT_EQ(scene->activationState(), S::ForegroundActive);
  // Pins the numeric value, so reordering the enumerators fails here.
  EXPECT_EQ(static_cast<int>(S::ForegroundActive), 0);
  EXPECT_EQ(app->applicationState(), UIApplicationState::Active);
  EXPECT_EQ(count("UIApplicationDidBecomeActiveNotification"), 1);

  app->setSceneActivationState(scene, S::ForegroundInactive);  // a system alert
  EXPECT_EQ(app->applicationState(), UIApplicationState::Inactive);
  app->setSceneActivationState(scene, S::ForegroundActive);
  EXPECT_EQ(count("UIApplicationDidBecomeActiveNotification"), 2);
  app->setSceneActivationState(scene, S::ForegroundActive);  // no change, no post
  EXPECT_EQ(count("UIApplicationDidBecomeActiveNotification"), 2);

  // Cleared so that the next comparison sees the posts of one transition only.
  posted.clear();
  app->setSceneActivationState(scene, S::Background);  // passes through inactive
  // One request from active to background posts the resign step first, just as two separate
  // requests would. Scene notifications other than activation are not observed, so this list is
  // not everything that is posted.
  EXPECT_EQ(posted, (std::vector<std::string>{"UIApplicationWillResignActiveNotification",
                                              "UIApplicationDidEnterBackgroundNotification"}));
  posted.clear();
  app->setSceneActivationState(scene, S::ForegroundActive);
  EXPECT_EQ(posted, (std::vector<std::string>{"UIApplicationWillEnterForegroundNotification",
                                              "UISceneDidActivateNotification",
                                              "UIApplicationDidBecomeActiveNotification"}));
}

TEST_F(UIApplicationTest, ASecondActiveSceneDoesNotReactivateTheApplication) {
  auto first = app->launch();
  auto second = app->launch();
  // Each launch activates its own scene, but the application was already active at the second one,
  // hence two scene posts and one application post.
  EXPECT_EQ(count("UISceneDidActivateNotification"), 2);
  EXPECT_EQ(count("UIApplicationDidBecomeActiveNotification"), 1);
  app->setSceneActivationState(first, S::Background);
  EXPECT_EQ(count("UIApplicationWillResignActiveNotification"), 0);  // second is still active
  // Removes the last active scene. The first is in the background by now, so the application
  // resigns here, and the disconnected scene ends up unattached.
  app->disconnectScene(second);
  EXPECT_EQ(count("UIApplicationWillResignActiveNotification"), 1);
  EXPECT_EQ(app->connectedScenes(), (std::vector<std::shared_ptr<UIScene>>{first}));
  EXPECT_EQ(second->activationState(), S::Unattached);

  auto plain = UIScene::make();  // a scene that is not a window scene
  app->connectScene(plain);
  app->setSceneActivationState(plain, S::ForegroundActive);
  EXPECT_EQ(plain->activationState(), S::ForegroundActive);
  EXPECT_EQ(app->connectedScenes().size(), 2u);
  app->setSceneActivationState(UIScene::make(), S::ForegroundActive);  // not connected: ignored
  EXPECT_EQ(app->connectedScenes().size(), 2u);
}

TEST_F(UIApplicationTest, ObserversThatMoveTheSceneRedirectTheMoveInsteadOfNestingIt) {
  auto scene = app->launch();
  // One row: the scene starts in from, the test requests asked, and while the notification in when
  // is being posted the observer requests redirect or disconnects the scene.
  struct Case {
    const NSNotificationName* when;
    S from, asked, redirect;
    bool disconnect;
  };
  // In the first row the scene is active, is asked to go inactive, and is sent on to the
  // background from inside the deactivation post; it must end in the background. The last row
  // disconnects, so its redirect value is not used, and it has to stay last because the scene is
  // not connected again.
  const Case cases[] = {
      {&UISceneWillDeactivateNotification, S::ForegroundActive, S::ForegroundInactive,
       S::Background, false},
      {&UISceneWillEnterForegroundNotification, S::Background, S::ForegroundInactive,
       S::ForegroundActive, false},
      {&UISceneWillDeactivateNotification, S::ForegroundActive, S::Background, S::Background, true},
  };
  for (const auto& c : cases) {
    // Runs before the observer is added, so reaching the starting state cannot trigger the
    // redirect or be counted.
    if (!app->connectedScenes().empty()) app->setSceneActivationState(scene, c.from);
    int calls = 0;
    auto token = NSNotificationCenter::defaultCenter()->addObserverForName(
        *c.when, scene, nullptr, [&](const NSNotification&) {
          // A nested transition would post the same notification again and bring this above 1.
          ++calls;
          if (c.disconnect) {
            app->disconnectScene(scene);
          } else {
            app->setSceneActivationState(scene, c.redirect);
          }
        });
    posted.clear();
    app->setSceneActivationState(scene, c.asked);
    // The handler refers to locals of this loop pass, so it must be removed before they go out of
    // scope.
    NSNotificationCenter::defaultCenter()->removeObserver(token);
    EXPECT_EQ(calls, 1) << c.when->rawValue;
    if (c.disconnect) {
      EXPECT_EQ(scene->activationState(), S::Unattached);
      EXPECT_TRUE(app->connectedScenes().empty());
      // Even when disconnected halfway through, the application still gets its background post,
      // and gets it once.
      EXPECT_EQ(count("UIApplicationDidEnterBackgroundNotification"), 1);
    } else {
      EXPECT_EQ(scene->activationState(), c.redirect) << c.when->rawValue;
    }
  }
}

TEST_F(UIApplicationTest, KeyWindowsPerSceneAndForTheApplication) {
  // Declared outside the launch handler so that the windows stay alive and can be compared after
  // it returns.
  std::shared_ptr<UIWindow> main, other;
  auto scene = app->launch([&](const std::shared_ptr<UIWindowScene>& s) {
    main = UIWindow::make(s);
    other = UIWindow::make(s);
    main->makeKeyAndVisible();
  });
  // Both windows belong to the scene in the order they were made, although only the first was made
  // visible.
  EXPECT_EQ(scene->windows(), (std::vector<std::shared_ptr<UIWindow>>{main, other}));
  EXPECT_EQ(main->windowScene(), scene);
  EXPECT_TRUE(main->isKeyWindow());
  EXPECT_EQ(app->keyWindow(), main);

  auto second = app->launch();
  auto secondWindow = UIWindow::make(second);
  secondWindow->makeKeyWindow();
  // The application's key window is the one made key most recently in any scene.
  EXPECT_EQ(app->keyWindow(), secondWindow);
  EXPECT_TRUE(main->isKeyWindow());  // each scene keeps its own key window
  other->makeKeyWindow();
  EXPECT_EQ(scene->keyWindow(), other);
  EXPECT_FALSE(main->isKeyWindow());

  other->setWindowScene(nullptr);  // leaves the scene: no longer its key window
  EXPECT_EQ(scene->keyWindow(), nullptr);
  secondWindow->makeKeyWindow();
  app->disconnectScene(second);
  // There is nothing to fall back on either, because the first scene lost its key window when that
  // window left it.
  EXPECT_EQ(app->keyWindow(), nullptr);  // its window was in a scene now gone
}

TEST_F(UIApplicationTest, OpenURLRecordsAndAsksTheHostOpener) {
  auto url = *URL::URLWithString("https://apps.example.test/app/id1?action=write-review");
  std::vector<bool> results;
  // With no opener installed, the request counts as a success.
  app->openURL(url, {}, [&](bool ok) { results.push_back(ok); });
  EXPECT_TRUE(results.empty());  // the completion comes on the main queue
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(results, (std::vector<bool>{true}));

  std::vector<std::string> seen;
  // From here on the opener's return value decides what the completion receives.
  app->setURLOpener([&](const URL& u, const UIApplicationOpenURLOptions&) {
    seen.push_back(u.absoluteString());
    return false;
  });
  app->openURL(url, {}, [&](bool ok) { results.push_back(ok); });
  // Without a completion the opener is still asked, so it sees two URLs while results grows by
  // only one.
  app->openURL(url);
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(results, (std::vector<bool>{true, false}));
  EXPECT_EQ(seen.size(), 2u);
  // The record holds all three requests: the one made before the opener was set and the two it
  // refused.
  EXPECT_EQ(app->openedURLs(), (std::vector<URL>{url, url, url}));
}

}  // namespace
}  // namespace platform
