/*
 * Maps the operation queue onto the main dispatch queue: the object holds no state of its own, and
 * being on the queue simply means being on the main thread.
 */
#include "platform/foundation/NSOperationQueue.hpp"

#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/RunLoop.hpp"

namespace platform {

std::shared_ptr<NSOperationQueue> NSOperationQueue::mainQueue() {
  static const std::shared_ptr<NSOperationQueue> queue(new NSOperationQueue());
  return queue;
}

void NSOperationQueue::addOperationWithBlock(std::function<void()> block) {
  DispatchQueue::main().async(std::move(block));
}

bool NSOperationQueue::isCurrent() const { return RunLoop::isMainThread(); }

}  // namespace platform
