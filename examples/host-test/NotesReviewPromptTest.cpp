// How a host application tests its use of the review-prompting engine with Corvane::testing: every
// test gets a fresh engine, home, clock and loopback services, all in one process.

#include <gtest/gtest.h>

#include "Corvane/review/Daroravu.hpp"
#include "Corvane/testing/DaroravuScope.hpp"

namespace {

using corvane::Daroravu;
using corvane::testing::DaroravuScope;

// The host's code under test: saving a note is a happy moment worth 10 points.
void noteSaved() { Daroravu::instance()->increaseUserScore(10); }

class NotesReviewPromptTest : public ::testing::Test {
 protected:
  static DaroravuScope::Options options() {
    DaroravuScope::Options options;
    options.answeredAppStoreId = 987654;  // what the lookup service answers
    return options;
  }

  void SetUp() override {
    // As the application does at start: the engine first, so that the first activation counts.
    scope.engine()->setMinimalLaunchesBeforeReviewPrompt(2);
    scope.launch();  // one foreground-active window scene: launch 1
  }

  DaroravuScope scope{options()};
};

TEST_F(NotesReviewPromptTest, SavingThreeNotesAsksForOneRatingTwoSecondsLater) {
  scope.moveToBackground();
  scope.returnToForeground();  // launch 2
  for (int i = 0; i < 3; ++i) {
    noteSaved();
    scope.advance(0.5);
  }
  EXPECT_EQ(scope.ratingPromptCount(), 0u);
  scope.advance(1.5);
  EXPECT_EQ(scope.ratingPromptCount(), 1u);
  EXPECT_EQ(scope.analyticsEvents().at(0).name, "Review Request");
}

TEST_F(NotesReviewPromptTest, PassingFiftyShowsTheDeveloperMessageInstead) {
  scope.interrupt();
  for (int i = 0; i < 6; ++i) noteSaved();
  scope.advance(2);
  EXPECT_TRUE(scope.presentedDeveloperMessage());
  EXPECT_EQ(scope.ratingPromptCount(), 0u);
  EXPECT_TRUE(scope.askedUserForReview());
}

TEST_F(NotesReviewPromptTest, TheReviewPageOpensOnceTheIdentifierIsKnown) {
  // No polling: the scope waits for DarorAvuAppStoreIdNotification.
  ASSERT_EQ(scope.waitForAppStoreId(), 987654)
      << "lookup requests: " << scope.requests(DaroravuScope::Service::lookup).size();
  Daroravu::instance()->openReviewPage();
  ASSERT_EQ(scope.openedURLs().size(), 1u);
  EXPECT_EQ(scope.openedURLs()[0].absoluteString(),
            "https://apps.apple.com/app/id987654?action=write-review");
}

}  // namespace
