/*
 * Runs a block unless it is empty or was cancelled, testing both just before the call.
 */
#include "platform/foundation/DispatchWorkItem.hpp"

namespace platform {

std::shared_ptr<DispatchWorkItem> DispatchWorkItem::make(Block block) {
  return std::make_shared<DispatchWorkItem>(std::move(block));
}

void DispatchWorkItem::perform() {
  if (isCancelled() || !block_) return;
  block_();
}

}  // namespace platform
