#pragma once

#include <memory>
#include <string>

#include "platform/foundation/NSCoder.hpp"
#include "platform/foundation/NSTimer.hpp"
#include "platform/uikit/UILabel.hpp"

namespace corvane {

// A label that shows the time left until `deadline` as `prefix` followed by hours, minutes and
// seconds ("1:02:03"; hours are not limited to 24), refreshed every 0.1 seconds.
//
// Assigning `deadline` (seconds since 1970; 0 or below: no countdown) shows the new time at once,
// stops the running refresh timer and starts a new repeating one on the current thread's run loop
// in the common modes, so at most one timer runs. A deadline in the past shows zero time and keeps
// refreshing; a deadline of 0 stops the refreshing at the next tick and leaves the text as it was.
// The fraction of a second left is dropped (rounded down): 3723.9 seconds show 1:02:03, and the
// display changes to 0:00:00 only when the deadline is reached.
//
// The timer targets the label weakly: a label the host lets go of is destroyed and its timer
// invalidated, instead of staying alive until the host sets the deadline to 0.
class CountDownTimer : public platform::UILabel {
 public:
  static std::shared_ptr<CountDownTimer> make(const platform::CGRect& frame = platform::CGRectZero);
  static std::shared_ptr<CountDownTimer> makeWithCoder(platform::NSCoder& coder);

  explicit CountDownTimer(const platform::CGRect& frame = platform::CGRectZero)
      : platform::UILabel(frame) {}
  ~CountDownTimer() override;

  const std::string& prefix() const { return prefix_; }
  void setPrefix(std::string prefix) { prefix_ = std::move(prefix); }
  double deadline() const { return deadline_; }
  void setDeadline(double deadline);
  // The running refresh timer (absent before the first deadline).
  const std::shared_ptr<platform::NSTimer>& updateTimer() const { return updateTimer_; }

 private:
  friend class CountDownTimerTarget;
  void updateCountDown();

  std::string prefix_;
  double deadline_ = 0;
  std::shared_ptr<platform::NSTimer> updateTimer_;
};

}  // namespace corvane
