/*
 * Checks the rules that decide when a review is requested: minimum launches and score, the repeat
 * interval, and the delayed evaluation after a raised score. The inputs live in the user defaults,
 * which tests set directly, while increaseUserScore adds points, posts a notification and restarts
 * a two-second wait on the main run loop. Time moves when a test advances that loop, so delays and
 * stored times can be compared exactly. A counting handler takes the place of the prompt and shows
 * how many evaluations ended in a request.
 */
#include "Corvane/review/Daroravu.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "Corvane/testing/DaroravuScope.hpp"
#include "platform/foundation/Clock.hpp"
#include "platform/foundation/NSNotificationCenter.hpp"
#include "platform/foundation/NSUserDefaults.hpp"
#include "platform/foundation/RunLoop.hpp"

namespace corvane {
namespace {

using platform::NSUserDefaults;
using platform::RunLoop;

constexpr double kStart = 1700000000.0;

// A fresh engine over a fresh home, on the manual clock, with the lookup kept off the network
// (an identifier is stored, so none is made).
class DaroravuTest : public ::testing::Test {
 protected:
  DaroravuTest() {
    engine = scope->engine();
    // The handler belongs to this engine; one made later in a test starts without it and does not
    // add to the count.
    engine->setHandleReviewRequest([this] { ++handled; });
  }
  ~DaroravuTest() override {
    // Let every evaluation still pending run while this fixture is alive.
    RunLoop::main().advanceBy(60);
  }

  static testing::DaroravuScope::Options withStoredIdentifier(std::int64_t identifier) {
    testing::DaroravuScope::Options options;
    options.startTime = kStart;
    options.storedAppStoreId = identifier;
    return options;
  }

  static std::shared_ptr<NSUserDefaults> defaults() {
    return NSUserDefaults::standardUserDefaults();
  }
  // Writes the store directly instead of raising the score, so no notification is posted and no
  // evaluation is scheduled.
  void setCounters(std::int64_t launches, std::int64_t score) {
    defaults()->setInteger(launches, Daroravu::kLaunchCountKey);
    defaults()->setInteger(score, Daroravu::kUserScoreKey);
  }

  // Optional, so that a test can end the scope and begin another, as a restart of the application
  // would. Declared before engine, so the fixture's engine reference is dropped first on
  // destruction.
  std::optional<testing::DaroravuScope> scope{std::in_place, withStoredIdentifier(987654321)};
  std::shared_ptr<Daroravu> engine;
  int handled = 0;
};

TEST_F(DaroravuTest, StartsFromTheStoredIdentifierAndDefaults) {
  EXPECT_EQ(engine->appStoreId(), 987654321);
  EXPECT_EQ(engine->minimalLaunchesBeforeReviewPrompt(), 0);
  EXPECT_EQ(engine->minimalScoreBeforeReviewPrompt(), 25);
  EXPECT_EQ(engine->minimalRepeatIntervalBeforeReviewPrompt(), 259200.0);
  for (std::int64_t stored : {0, -5}) {
    // The fixture's reference goes before the scope, so that the old engine does not live on into
    // the next start.
    engine.reset();
    scope.reset();  // the next start of the application
    scope.emplace(withStoredIdentifier(stored));
    // With the answer held, the identifier stays unknown during the check; an early answer would
    // otherwise fill it in. Zero and negative values both count as none stored.
    scope->holdAnswers(testing::DaroravuScope::Service::lookup);
    EXPECT_EQ(scope->engine()->appStoreId(), std::nullopt) << stored;
    EXPECT_TRUE(scope->waitForRequests(testing::DaroravuScope::Service::lookup, 1))
        << "an identifier of " << stored << " is looked up again";
  }
}

TEST_F(DaroravuTest, MinimalRequirements) {
  struct Case {
    std::int64_t minLaunches, launches, score;
    bool met;
  };
  // Both limits are inclusive and both must hold: 3 launches with a score of 25 pass, while 2
  // launches fail even with a score of 1000. The score limit is the default 25 throughout.
  for (const Case& c : {Case{0, 0, 0, false}, Case{0, 0, 25, true}, Case{0, 0, 24, false},
                        Case{3, 3, 25, true}, Case{3, 2, 1000, false}}) {
    engine->setMinimalLaunchesBeforeReviewPrompt(c.minLaunches);
    setCounters(c.launches, c.score);
    EXPECT_EQ(engine->minimalRequirmentsAreMet(), c.met)
        << c.minLaunches << " " << c.launches << " " << c.score;
  }
  setCounters(0, 0);
  // Force skips the launch and score minimums. Nothing has been shown yet, so the interval does
  // not come into play here.
  EXPECT_FALSE(engine->shouldShowReviewRequest(false));
  EXPECT_TRUE(engine->shouldShowReviewRequest(true));
}

TEST_F(DaroravuTest, RepeatIntervalBoundaryAndDebugLine) {
  setCounters(1, 30);
  // Exactly one default interval of 259200 s before the clock's start. Half a second later, only
  // 259199.5 s have passed and the request is refused.
  const double last = kStart - 259200.0;
  defaults()->setDouble(last, Daroravu::kLastReviewShownKey);
  EXPECT_TRUE(engine->shouldShowReviewRequest(false)) << "the interval's end is already eligible";

  defaults()->setDouble(last + 0.5, Daroravu::kLastReviewShownKey);
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(engine->shouldShowReviewRequest(true)) << "force does not skip the interval";
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "\" [DARORAVU] not enough time passed to request review since 1699740800.5 - now "
            "1700000000.0\"\n");

  // Values that cannot be a real time of showing count as "never shown". NaN needs its own round
  // because it compares false with every number, so a check for zero or less would not catch it.
  for (double never : {0.0, -1.0, std::nan("")}) {
    defaults()->setDouble(never, Daroravu::kLastReviewShownKey);
    EXPECT_TRUE(engine->shouldShowReviewRequest(false)) << never;
  }
}

TEST_F(DaroravuTest, RaisesCoalesceIntoOneEvaluationTwoSecondsAfterTheLast) {
  int notifications = 0;
  std::int64_t scoreSeenByObserver = 0;
  // The block captures local variables by reference, so the observer has to be removed before the
  // test returns. Naming the engine as the object limits it to that engine's notifications.
  auto token = platform::NSNotificationCenter::defaultCenter()->addObserverForName(
      DarorAvuUpdateNotification, engine, nullptr, [&](const platform::NSNotification& n) {
        ++notifications;
        scoreSeenByObserver = defaults()->integerForKey(Daroravu::kUserScoreKey);
        EXPECT_EQ(n.object, engine);
        EXPECT_FALSE(n.userInfo);
      });
  // The raises fall at 0, 0.5 and 1.0 s and the loop ends at 1.5 s. Each raise replaces the
  // waiting evaluation, so the one left is due at 3.0 s: nothing at 2.9 s, one request at 3.0 s.
  for (int i = 0; i < 3; ++i) {
    engine->increaseUserScore(10);
    RunLoop::main().advanceBy(0.5);
  }
  EXPECT_EQ(notifications, 3);
  // The observer reads 30 at the third post, so the new score is stored before the notification
  // goes out.
  EXPECT_EQ(scoreSeenByObserver, 30);
  RunLoop::main().advanceBy(1.4);  // 1.9 s after the last raise
  EXPECT_EQ(handled, 0);
  RunLoop::main().advanceBy(0.1);
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(defaults()->doubleForKey(Daroravu::kLastReviewShownKey), kStart + 3.0);
  RunLoop::main().advanceBy(60);
  EXPECT_EQ(handled, 1);
  platform::NSNotificationCenter::defaultCenter()->removeObserver(token);
}

TEST_F(DaroravuTest, NonPositiveRaisesDoNothing) {
  int notifications = 0;
  auto token = platform::NSNotificationCenter::defaultCenter()->addObserverForName(
      DarorAvuUpdateNotification, nullptr, nullptr, [&](const auto&) { ++notifications; });
  engine->increaseUserScore(0);
  engine->increaseUserScore(-3);
  // Checks that the key is absent; integerForKey would give 0 even if a zero had been written.
  EXPECT_FALSE(defaults()->objectForKey(Daroravu::kUserScoreKey));
  EXPECT_EQ(notifications, 0);
  EXPECT_FALSE(RunLoop::main().hasPendingWork());
  platform::NSNotificationCenter::defaultCenter()->removeObserver(token);
}

TEST_F(DaroravuTest, ScoreStopsAtTheLargestInteger) {
  // Adding 100 to a value 5 below the limit would overflow a signed integer, which is undefined in
  // C++, so the sum has to be capped before it is formed.
  setCounters(0, INT64_MAX - 5);
  engine->increaseUserScore(100);
  EXPECT_EQ(defaults()->integerForKey(Daroravu::kUserScoreKey), INT64_MAX);
}

TEST_F(DaroravuTest, ConcurrentRaisesLoseNoPointsAndLeaveOneEvaluation) {
  // Eight threads add 50 points each, so 400 is reached only if reading and writing the score
  // happen as one step; two threads reading the same old value would lose a point.
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([this] {
      for (int i = 0; i < 50; ++i) engine->increaseUserScore(1);
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(defaults()->integerForKey(Daroravu::kUserScoreKey), 400);
  // Only the last scheduled evaluation is live. The first round is taken by the developer message
  // (score > 50); a cancelled evaluation that ran as well would ask for a rating in that round.
  RunLoop::main().advanceBy(2.0);
  EXPECT_TRUE(defaults()->boolForKey(Daroravu::kAskedUserForReviewKey));
  EXPECT_EQ(handled, 0);
  RunLoop::main().advanceBy(60);
  EXPECT_EQ(handled, 0) << "nothing of the cancelled evaluations is left to run later";
  // The second round follows the normal rule: one raise, one evaluation, one request.
  engine->increaseUserScore(1);
  RunLoop::main().advanceBy(2.0);
  EXPECT_EQ(handled, 1);
}

TEST_F(DaroravuTest, AnEndedEngineIsFreedEvenWithAnEvaluationPending) {
  engine->increaseUserScore(5);  // an evaluation is pending on the main queue for 2 s
  // A weak pointer watches the engine without keeping it alive. Both the fixture's and the scope's
  // references must be gone before it can expire.
  const std::weak_ptr<Daroravu> ended = engine;
  engine.reset();
  scope.reset();
  EXPECT_TRUE(ended.expired()) << "the pending evaluation must not keep the engine alive";
  scope.emplace(withStoredIdentifier(987654321));
  engine = scope->engine();
  EXPECT_NE(engine.get(), nullptr);
  RunLoop::main().advanceBy(10);  // the old evaluation's time passes: it finds no engine
  EXPECT_EQ(handled, 0);
  EXPECT_EQ(Daroravu::instance(), engine) << "one engine per scope, made once";
}
}  // namespace
}  // namespace corvane
