#pragma once

#include <atomic>
#include <functional>
#include <memory>

namespace platform {

// A block of work that can be queued and cancelled. Cancelling before it starts keeps it from
// running; cancelling while it runs does not interrupt it. Safe to cancel from any thread.
class DispatchWorkItem {
 public:
  using Block = std::function<void()>;

  static std::shared_ptr<DispatchWorkItem> make(Block block);

  // Runs the block unless the item was cancelled.
  void perform();
  void cancel() { cancelled_.store(true); }
  bool isCancelled() const { return cancelled_.load(); }

  explicit DispatchWorkItem(Block block) : block_(std::move(block)) {}

 private:
  Block block_;
  std::atomic<bool> cancelled_{false};
};

}  // namespace platform
