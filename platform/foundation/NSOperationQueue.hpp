#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/NSObject.hpp"

namespace platform {

// An operation queue. The main queue runs its operations on the main run loop.
class NSOperationQueue : public NSObject {
 public:
  static std::shared_ptr<NSOperationQueue> mainQueue();

  // Queues `block` to run on the queue (later, even when called from the queue's own thread).
  void addOperationWithBlock(std::function<void()> block);
  // Whether the caller is running on this queue's thread.
  bool isCurrent() const;

 private:
  NSOperationQueue() = default;
};

}  // namespace platform
