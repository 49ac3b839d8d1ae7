/*
 * Sends two review requests for one scene and checks both the recorded list and the calls to the
 * observer.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Clock.hpp"
#include "platform/storekit/SKStoreReviewController.hpp"
#include "platform/uikit/UIWindowScene.hpp"

namespace platform {
namespace {

TEST(SKStoreReviewControllerTest, RecordsEachRequestWithItsSceneAndTime) {
  ScopedManualClock clock(1000);
  // The list is static and outlives a test, so it is cleared before and after.
  SKStoreReviewController::resetRecordedRequests();
  std::vector<std::shared_ptr<UIWindowScene>> observed;
  SKStoreReviewController::setObserver(
      [&](const std::shared_ptr<UIWindowScene>& scene) { observed.push_back(scene); });

  auto scene = UIWindowScene::make();
  SKStoreReviewController::requestReviewInScene(scene);
  clock.clock().advance(5);
  SKStoreReviewController::requestReviewInScene(scene);

  auto requests = SKStoreReviewController::recordedRequests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].scene.lock(), scene);
  EXPECT_EQ(requests[0].time, 1000);
  EXPECT_EQ(requests[1].time, 1005);
  EXPECT_EQ(observed, (std::vector<std::shared_ptr<UIWindowScene>>{scene, scene}));

  // The observer refers to the local vector `observed`, so it must be removed before the test
  // returns.
  SKStoreReviewController::setObserver(nullptr);
  SKStoreReviewController::resetRecordedRequests();
  EXPECT_TRUE(SKStoreReviewController::recordedRequests().empty());
}

}  // namespace
}  // namespace platform
