#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/DispatchWorkItem.hpp"

namespace platform {

class RunLoop;

// A point in time for queue deadlines, on the installed clock's monotonic scale (so a ManualClock
// moves queue deadlines too, and setting the wall clock does not). `DispatchTime::now() + 2.0` is
// two seconds from now.
struct DispatchTime {
  // Seconds on the monotonic scale of platform::Clock; only differences mean something.
  double uptimeSeconds = 0;

  static DispatchTime now();
  friend DispatchTime operator+(DispatchTime time, double seconds) {
    return DispatchTime{time.uptimeSeconds + seconds};
  }
};

// A serial queue of work. The main queue runs its work on the main run loop, in the order it was
// queued; delayed work runs at its deadline (see RunLoop for how hosts and tests drive it).
class DispatchQueue {
 public:
  // The queue of the main thread.
  static DispatchQueue& main();

  // Queues `block` to run later on the queue's thread, even when called from that thread.
  void async(std::function<void()> block);
  void async(const std::shared_ptr<DispatchWorkItem>& item);
  // Queues work to run once `deadline` is reached. A cancelled work item is skipped; a null one
  // (or an empty block) queues nothing that could run.
  void asyncAfter(DispatchTime deadline, std::function<void()> block);
  void asyncAfter(DispatchTime deadline, const std::shared_ptr<DispatchWorkItem>& item);

  DispatchQueue(const DispatchQueue&) = delete;
  DispatchQueue& operator=(const DispatchQueue&) = delete;

 private:
  explicit DispatchQueue(RunLoop& loop) : loop_(loop) {}
  RunLoop& loop_;
};

}  // namespace platform
