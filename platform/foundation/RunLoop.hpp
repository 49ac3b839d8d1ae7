#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>

namespace platform {

class NSTimer;

// Run-loop modes. Every mode is served alike here: a timer added in any mode fires whenever the
// loop runs. The names exist so that callers can say which mode they mean.
inline const std::string NSDefaultRunLoopMode = "kCFRunLoopDefaultMode";
inline const std::string NSRunLoopCommonModes = "kCFRunLoopCommonModes";

// A per-thread loop that runs queued tasks and timed tasks on its own thread.
//
// Each thread has at most one loop (RunLoop::current()); the main loop (RunLoop::main()) belongs
// to the thread that loaded the program, which is "the main thread". The main queue, timers made
// on the main thread and notifications delivered on the main operation queue all run here.
//
// Tasks may be queued from any thread; they run only while the owning thread runs the loop:
// - hosts run it for real with run()/runUntil(), waiting on the installed clock;
// - tests drive it with runUntilIdle() and, under a ManualClock, advanceBy(), which moves the
//   clock from deadline to deadline so that timed tasks fire exactly when they fall due, in
//   deadline order (ties in the order they were scheduled).
// Deadlines are kept on the clock's monotonic scale (Clock::monotonicNow()), so that setting the
// wall clock neither delays nor hastens them; one given as a date is converted when it is queued.
// Timed tasks that are due run before queued ones: a task that queues itself again cannot keep a
// timer from firing. It is not a thread pool and not a scheduler for blocking work: a task that
// blocks stalls everything queued behind it.
class RunLoop {
 public:
  using Task = std::function<void()>;
  using TaskId = std::uint64_t;

  // The loop of the main thread.
  static RunLoop& main();
  // The loop of the calling thread (created on first use).
  static RunLoop& current();
  // The platform's name for current().
  static RunLoop& currentRunLoop() { return current(); }
  // Whether the caller runs on the main thread.
  static bool isMainThread();

  RunLoop(const RunLoop&) = delete;
  RunLoop& operator=(const RunLoop&) = delete;

  // Queues `task` to run on this loop's thread the next time the loop runs. Any thread.
  void perform(Task task);
  // Queues `task` to run once the clock reaches `deadline` (seconds since 1970), which is turned
  // into the time left from now: setting the wall clock afterwards does not move it. Any thread.
  // A deadline that is not a number is never reached (the task waits like one at infinity).
  TaskId performAt(double deadline, Task task);
  // The same with `uptime` on the clock's monotonic scale (Clock::monotonicNow(), DispatchTime).
  TaskId performAtUptime(double uptime, Task task);
  // Removes a timed task that has not run yet; false when it already ran or was never queued.
  bool cancel(TaskId id);

  // Timers (NSTimer) registered with this loop; the loop keeps a valid timer alive.
  void addTimer(const std::shared_ptr<NSTimer>& timer,
                const std::string& mode = NSDefaultRunLoopMode);

  // --- running: on the loop's own thread only ---------------------------------------------------
  // Runs queued tasks and timed tasks already due, including ones they queue, until none is
  // left. Returns how many ran.
  std::size_t runUntilIdle();
  // Advances a ManualClock by `seconds`, firing every timed task that falls due on the way at its
  // own deadline; then runs until idle. Under the system clock it runs the loop for that long
  // instead. Returns how many tasks ran. An amount that is negative, infinite or not a number
  // advances nothing and only runs until idle.
  std::size_t advanceBy(double seconds);
  // Runs until the clock reaches `deadline` (seconds since 1970, turned into the time left from
  // now; one that is not a number is never reached) or stop() is called, waiting for work
  // meanwhile.
  void runUntil(double deadline);
  // Runs until stop() is called.
  void run();
  // Makes run()/runUntil() return after the current task. Any thread.
  void stop();

  // The earliest deadline of a queued timed task, if any, as a date by the wall clock as it reads
  // now (seconds since 1970).
  std::optional<double> nextDeadline() const;
  // Whether anything (ready or timed) is queued.
  bool hasPendingWork() const;

 private:
  RunLoop() = default;
  friend struct RunLoopAccess;
  friend class NSTimer;

  // A weak handle on this loop: a thread's loop ends with its thread, and a timer that outlives
  // it must then see it gone instead of touching freed memory.
  std::weak_ptr<RunLoop> weakSelf() const { return self_; }

  // Takes the next task that may run now, if any.
  std::optional<Task> takeRunnable(double now);
  // runUntil() with a deadline on the monotonic scale, returning how many tasks ran.
  std::size_t runCountingUntil(double uptime);
  std::optional<double> nextUptimeDeadline() const;
  void wake();
  bool stopping() const;

  mutable std::mutex mutex_;
  std::condition_variable wakeUp_;
  std::deque<Task> ready_;
  // Ordered by (deadline, sequence) so that equal deadlines keep their scheduling order.
  std::map<std::pair<double, TaskId>, Task> timed_;
  std::unordered_map<TaskId, double> deadlines_;
  TaskId nextId_ = 1;
  bool stopRequested_ = false;
  std::weak_ptr<RunLoop> self_;
};

// The platform's Foundation name of the run loop.
using NSRunLoop = RunLoop;

}  // namespace platform
