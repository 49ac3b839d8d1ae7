/*
 * Passes work to a run loop: plain blocks go in directly, while work items are wrapped in a block
 * that calls perform().
 */
#include "platform/foundation/DispatchQueue.hpp"

#include "platform/foundation/Clock.hpp"
#include "platform/foundation/RunLoop.hpp"

namespace platform {

DispatchTime DispatchTime::now() { return DispatchTime{Clock::current()->monotonicNow()}; }

DispatchQueue& DispatchQueue::main() {
  // Never deleted, so the queue stays usable while static objects are destroyed at exit.
  static DispatchQueue* const queue = new DispatchQueue(RunLoop::main());
  return *queue;
}

void DispatchQueue::async(std::function<void()> block) { loop_.perform(std::move(block)); }

void DispatchQueue::async(const std::shared_ptr<DispatchWorkItem>& item) {
  if (!item) return;
  // The captured pointer keeps the item alive until it runs; cancellation is tested then, not
  // here.
  loop_.perform([item] { item->perform(); });
}

void DispatchQueue::asyncAfter(DispatchTime deadline, std::function<void()> block) {
  loop_.performAtUptime(deadline.uptimeSeconds, std::move(block));
}

void DispatchQueue::asyncAfter(DispatchTime deadline,
                               const std::shared_ptr<DispatchWorkItem>& item) {
  if (!item) return;
  loop_.performAtUptime(deadline.uptimeSeconds, [item] { item->perform(); });
}

}  // namespace platform
