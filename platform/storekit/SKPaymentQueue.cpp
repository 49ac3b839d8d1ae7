/*
 * Keeps one optional store front behind a mutex; readers get a copy, so a later setStorefront()
 * does not change what they already hold.
 */
#include "platform/storekit/SKPaymentQueue.hpp"

namespace platform {

std::shared_ptr<SKPaymentQueue> SKPaymentQueue::defaultQueue() {
  static const std::shared_ptr<SKPaymentQueue> queue(new SKPaymentQueue());
  return queue;
}

std::optional<SKStorefront> SKPaymentQueue::storefront() const {
  std::lock_guard lock(mutex_);
  return storefront_;
}

void SKPaymentQueue::setStorefront(std::optional<SKStorefront> storefront) {
  std::lock_guard lock(mutex_);
  storefront_ = std::move(storefront);
}

}  // namespace platform
