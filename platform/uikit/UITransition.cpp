/*
 * Runs a completion step immediately or queues it on the main queue; an empty one is ignored.
 */
#include "platform/uikit/UITransition.hpp"

#include "platform/foundation/DispatchQueue.hpp"

namespace platform {

void finishUITransition(bool animated, std::function<void()> finish) {
  if (!finish) return;
  if (animated) {
    DispatchQueue::main().async(std::move(finish));
  } else {
    finish();
  }
}

}  // namespace platform
