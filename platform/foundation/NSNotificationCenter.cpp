/*
 * Keeps observers in registration order and, for each post, copies the matching ones under the
 * lock, then delivers with the lock released. A block may therefore add or remove observers, or
 * post again, without deadlocking on the mutex. An observer is shared by the list, the posts in
 * progress and the operations still queued, and its atomic removed flag tells those last two that
 * it has left the list.
 */
#include "platform/foundation/NSNotificationCenter.hpp"

#include <algorithm>
#include <atomic>

namespace platform {

namespace {

// The token handed to the caller; only its identity matters.
class ObserverToken final : public NSObject {
 public:
  ObserverToken() = default;
};

}  // namespace

struct NSNotificationCenter::Observer {
  std::shared_ptr<NSObject> token;
  std::optional<NSNotificationName> name;
  const NSObject* object;  // identity only
  std::shared_ptr<NSOperationQueue> queue;
  Block block;
  std::atomic<bool> removed{false};

  bool matches(const NSNotification& notification) const {
    if (name && *name != notification.name) return false;
    return object == nullptr || object == notification.object.get();
  }
};

std::shared_ptr<NSNotificationCenter> NSNotificationCenter::defaultCenter() {
  // Uses new because make_shared cannot reach the private constructor.
  static const std::shared_ptr<NSNotificationCenter> center(new NSNotificationCenter());
  return center;
}

std::shared_ptr<NSNotificationCenter> NSNotificationCenter::make() {
  return std::shared_ptr<NSNotificationCenter>(new NSNotificationCenter());
}

std::shared_ptr<NSObject> NSNotificationCenter::addObserverForName(
    const std::optional<NSNotificationName>& name, const std::shared_ptr<NSObject>& object,
    const std::shared_ptr<NSOperationQueue>& queue, Block block) {
  auto observer = std::make_shared<Observer>();
  observer->token = std::make_shared<ObserverToken>();
  observer->name = name;
  observer->object = object.get();
  observer->queue = queue;
  observer->block = std::move(block);
  std::lock_guard lock(mutex_);
  observers_.push_back(observer);
  return observer->token;
}

void NSNotificationCenter::removeObserver(const std::shared_ptr<NSObject>& token) {
  if (!token) return;
  // Declared before the lock guard and so destroyed after it: releasing a block can destroy
  // captured objects whose destructors call back into the centre, and mutex_ is not recursive.
  std::vector<std::shared_ptr<Observer>> removed;  // released after the lock
  std::lock_guard lock(mutex_);
  // The stable form keeps the remaining observers in registration order, which is the order of
  // delivery.
  auto keep = std::stable_partition(observers_.begin(), observers_.end(),
                                    [&](const auto& o) { return o->token != token; });
  // Erasing alone would not stop a post that has already copied the observer; the flag does.
  for (auto it = keep; it != observers_.end(); ++it) {
    (*it)->removed = true;
    removed.push_back(*it);
  }
  observers_.erase(keep, observers_.end());
}

void NSNotificationCenter::postNotification(const NSNotification& notification) {
  // A snapshot, so an observer added by a block during this post is not called for it.
  std::vector<std::shared_ptr<Observer>> matching;
  {
    std::lock_guard lock(mutex_);
    for (const auto& observer : observers_)
      if (observer->matches(notification)) matching.push_back(observer);
  }
  for (const auto& observer : matching) deliver(observer, notification);
}

void NSNotificationCenter::deliver(const std::shared_ptr<Observer>& observer,
                                   const NSNotification& notification) {
  // Checked per delivery, since an earlier block of the same post may have removed this observer.
  if (observer->removed || !observer->block) return;
  if (!observer->queue || observer->queue->isCurrent()) {
    observer->block(notification);
    return;
  }
  // The notification is captured by value because the poster does not wait, and the flag is tested
  // again because removal can happen while the operation is queued.
  observer->queue->addOperationWithBlock([observer, notification] {
    if (!observer->removed) observer->block(notification);
  });
}

void NSNotificationCenter::postNotificationName(
    const NSNotificationName& name, const std::shared_ptr<NSObject>& object,
    const std::optional<NSNotification::UserInfo>& userInfo) {
  postNotification(NSNotification{name, object, userInfo});
}

std::size_t NSNotificationCenter::observerCount() const {
  std::lock_guard lock(mutex_);
  return observers_.size();
}

}  // namespace platform
