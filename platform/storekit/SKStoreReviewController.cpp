/*
 * Keeps the review requests and one observer in a single process-wide record, guarded by its
 * mutex. A request is stored first and announced afterwards.
 */
#include "platform/storekit/SKStoreReviewController.hpp"

#include "platform/foundation/Clock.hpp"

namespace platform {

namespace {

struct ReviewRecord {
  std::mutex mutex;
  std::vector<SKStoreReviewController::Request> requests;
  SKStoreReviewController::Observer observer;
};

ReviewRecord& record() {
  static ReviewRecord instance;
  return instance;
}

}  // namespace

void SKStoreReviewController::requestReviewInScene(const std::shared_ptr<UIWindowScene>& scene) {
  Observer observer;
  {
    std::lock_guard lock(record().mutex);
    record().requests.push_back({scene, Clock::current()->now()});
    // Copied so that the call below runs with the mutex released: an observer calling back into
    // this class would otherwise lock the same non-recursive mutex twice. An observer replaced in
    // between may still get this call.
    observer = record().observer;
  }
  if (observer) observer(scene);
}

std::vector<SKStoreReviewController::Request> SKStoreReviewController::recordedRequests() {
  std::lock_guard lock(record().mutex);
  return record().requests;
}

void SKStoreReviewController::resetRecordedRequests() {
  std::lock_guard lock(record().mutex);
  record().requests.clear();
}

void SKStoreReviewController::setObserver(Observer observer) {
  std::lock_guard lock(record().mutex);
  record().observer = std::move(observer);
}

}  // namespace platform
