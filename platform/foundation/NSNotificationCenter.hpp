#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/foundation/NSNotification.hpp"
#include "platform/foundation/NSObject.hpp"
#include "platform/foundation/NSOperationQueue.hpp"

namespace platform {

// Delivers posted notifications to the observers registered for them. Safe to use from any
// thread.
//
// An observer matches a notification when its name is absent or equal and its object is null or
// the very object that posted. Delivery:
// - without a queue, the block runs synchronously on the posting thread;
// - with a queue, the block runs on that queue: synchronously when the poster is already on the
//   queue's thread (so a post on the main thread reaches main-queue observers before it returns),
//   otherwise queued to it. A poster on another thread does not wait for the block.
// Observers run in the order they registered. One removed during a post is not called afterwards.
class NSNotificationCenter : public NSObject {
 public:
  using Block = std::function<void(const NSNotification&)>;

  static std::shared_ptr<NSNotificationCenter> defaultCenter();
  // A private centre (tests, or a host that wants its own).
  static std::shared_ptr<NSNotificationCenter> make();

  // Registers `block`; the returned token identifies the observer until removeObserver. The
  // centre keeps the observer registered for as long as the token is not removed. `object` is
  // compared by identity and not kept alive by the centre.
  std::shared_ptr<NSObject> addObserverForName(const std::optional<NSNotificationName>& name,
                                               const std::shared_ptr<NSObject>& object,
                                               const std::shared_ptr<NSOperationQueue>& queue,
                                               Block block);
  void removeObserver(const std::shared_ptr<NSObject>& token);

  void postNotification(const NSNotification& notification);
  void postNotificationName(const NSNotificationName& name,
                            const std::shared_ptr<NSObject>& object = nullptr,
                            const std::optional<NSNotification::UserInfo>& userInfo = std::nullopt);

  // How many observers are registered (for hosts and tests).
  std::size_t observerCount() const;

 private:
  NSNotificationCenter() = default;

  struct Observer;
  static void deliver(const std::shared_ptr<Observer>& observer,
                      const NSNotification& notification);

  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<Observer>> observers_;
};

}  // namespace platform
