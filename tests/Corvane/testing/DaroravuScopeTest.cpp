/*
 * Drives an engine through a scope object that surrounds it with a launchable app, a clock to
 * advance and recordings of what the engine asked for. A test launches, raises the score or opens
 * a page on the engine, moves time forward and then reads the recordings back from the scope. Two
 * scopes cannot be alive together, so the first test closes its scope in an inner block before it
 * opens another.
 */
#include "Corvane/testing/DaroravuScope.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "Corvane/util/ServiceHosts.hpp"
#include "platform/foundation/NSPathUtilities.hpp"

namespace corvane::testing {
namespace {

using Service = DaroravuScope::Service;

TEST(DaroravuScopeTest, ScenariosInOneProcessStartFromNothingAndLeaveNothing) {
  std::string firstHome;
  std::shared_ptr<Daroravu> firstEngine;
  {
    DaroravuScope scope;
    firstHome = scope.homePath();
    firstEngine = scope.engine();
    scope.launch();
    firstEngine->increaseUserScore(60);
    scope.advance(2);
    EXPECT_TRUE(scope.presentedDeveloperMessage());
    EXPECT_EQ(scope.launchCount(), 1);
    EXPECT_EQ(scope.waitForAppStoreId(), DaroravuScope::kDefaultAppStoreId);
    EXPECT_THROW(DaroravuScope second, std::logic_error);
  }
  EXPECT_FALSE(std::filesystem::exists(firstHome));
  EXPECT_EQ(ServiceHosts::appStoreLookupHost(), ServiceHosts::kDefaultAppStoreLookupHost);

  DaroravuScope scope;
  // firstEngine still holds the old engine, so its address cannot be reused and unequal pointers
  // do mean a new engine.
  EXPECT_NE(scope.engine(), firstEngine);
  EXPECT_EQ(scope.userScore(), 0);
  EXPECT_FALSE(scope.askedUserForReview());
  EXPECT_EQ(scope.ratingPromptCount(), 0u);
  EXPECT_FALSE(scope.presentedDeveloperMessage());
  EXPECT_TRUE(scope.openedURLs().empty());
}

TEST(DaroravuScopeTest, ActivationsCountOnlyWhileTheScopeHasAnEngine) {
  DaroravuScope scope;
  scope.launch();
  scope.interrupt();
  EXPECT_EQ(scope.launchCount(), 0) << "no engine yet";
  // The first call to engine() creates the engine. The return to the foreground and the
  // interruption after it add one each, giving 2.
  scope.engine();
  scope.moveToBackground();
  scope.returnToForeground();
  scope.interrupt();
  EXPECT_EQ(scope.launchCount(), 2);
}

TEST(DaroravuScopeTest, RecordsWhatTheEngineAskedFor) {
  DaroravuScope scope;
  scope.launch();
  const auto engine = scope.engine();
  ASSERT_EQ(scope.waitForAppStoreId(), DaroravuScope::kDefaultAppStoreId);
  engine->increaseUserScore(30);
  scope.advance(1.9);
  EXPECT_EQ(scope.ratingPromptCount(), 0u);
  // The prompt comes two seconds after the score rises: none at 1.9, one at 1.9 + 0.1.
  scope.advance(0.1);
  EXPECT_EQ(scope.ratingPromptTimes(), std::vector<double>{1700000002.0});
  engine->openReviewPage();
  ASSERT_EQ(scope.openedURLs().size(), 1u);
  EXPECT_EQ(scope.openedURLs()[0].path(), "/app/id1234567890");
  EXPECT_EQ(scope.analyticsEvents(),
            (std::vector<DaroravuScope::AnalyticsEvent>{{"Review Request", std::nullopt},
                                                        {"Open Review Page", std::nullopt}}));
  EXPECT_EQ(scope.lastReviewShown(), 1700000002.0);
}

}  // namespace
}  // namespace corvane::testing
