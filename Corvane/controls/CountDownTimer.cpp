/*
 * Turns a deadline into label text that a repeating timer keeps current. setDeadline stores the
 * value, draws once and starts the timer, whose firings reach updateCountDown through a small
 * target object. Each update reads the clock again instead of counting ticks, so late firings do
 * not add up to drift.
 */
#include "Corvane/controls/CountDownTimer.hpp"

#include "platform/foundation/Date.hpp"
#include "platform/foundation/NSDateComponentsFormatter.hpp"
#include "platform/foundation/RunLoop.hpp"

namespace corvane {

constexpr double kRefreshInterval = 0.1;

// What the refresh timer targets: it holds the label weakly and stops the timer once the label
// is gone.
class CountDownTimerTarget : public platform::NSObject {
 public:
  explicit CountDownTimerTarget(const std::shared_ptr<CountDownTimer>& label) : label_(label) {}

  void tick(const std::shared_ptr<platform::NSObject>& sender) {
    if (auto label = label_.lock()) {
      label->updateCountDown();
    } else if (auto timer = std::dynamic_pointer_cast<platform::NSTimer>(sender)) {
      // With the label gone its updateTimer_ is out of reach, so the timer passed in as the sender
      // is the one handle left to stop it.
      timer->invalidate();
    }
  }

 private:
  std::weak_ptr<CountDownTimer> label_;
};

std::shared_ptr<CountDownTimer> CountDownTimer::make(const platform::CGRect& frame) {
  return create<CountDownTimer>(frame);
}

std::shared_ptr<CountDownTimer> CountDownTimer::makeWithCoder(platform::NSCoder&) {
  return create<CountDownTimer>(platform::CGRectZero);
}

CountDownTimer::~CountDownTimer() {
  // The run loop keeps a scheduled timer alive, so dropping the reference alone would leave it
  // firing.
  if (updateTimer_) updateTimer_->invalidate();
}

void CountDownTimer::setDeadline(double deadline) {
  deadline_ = deadline;
  updateCountDown();
  if (updateTimer_) updateTimer_->invalidate();
  auto target = std::make_shared<CountDownTimerTarget>(sharedAs<CountDownTimer>());
  updateTimer_ = platform::NSTimer::timerWithTimeInterval(
      kRefreshInterval, target,
      platform::Selector::make("updateCountDown", &CountDownTimerTarget::tick), nullptr, true);
  // The common modes keep the display running while the user scrolls, when the default mode is
  // paused.
  platform::NSRunLoop::currentRunLoop().addTimer(updateTimer_, platform::NSRunLoopCommonModes);
}

void CountDownTimer::updateCountDown() {
  // Written as a negation so that a NaN deadline also counts as no countdown.
  if (!(deadline_ > 0)) {
    if (updateTimer_) updateTimer_->invalidate();
    return;
  }
  double remaining = deadline_ - platform::Date::now().timeIntervalSince1970();
  if (remaining <= 0) remaining = 0;
  auto formatter = platform::NSDateComponentsFormatter::make();
  formatter->setUnitsStyle(platform::NSDateComponentsFormatterUnitsStyle::positional);
  formatter->setAllowedUnits(platform::NSCalendarUnit::hour | platform::NSCalendarUnit::minute |
                             platform::NSCalendarUnit::second);
  // Padding keeps the leading zero units, so 5 seconds left read 0:00:05.
  formatter->setZeroFormattingBehavior(
      platform::NSDateComponentsFormatterZeroFormattingBehavior::pad);
  setText(prefix_ + formatter->stringFromTimeInterval(remaining).value_or(""));
}

}  // namespace corvane
