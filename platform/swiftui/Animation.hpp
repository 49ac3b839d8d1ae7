#pragma once

#include <memory>
#include <optional>

namespace platform {
class CAMediaTimingFunction;
}

namespace platform::swiftui {

// How a change is animated: a timing curve over a duration, after a delay, once or repeated.
//
// An animation runs on the platform clock: progress(elapsed) gives the fraction of the change
// shown `elapsed` seconds after the change. Each repetition is the delay followed by one run of
// the curve (backwards every second repetition when it autoreverses); speed scales the whole
// timeline, delays included. Curves are the platform's timing functions (easeInOut
// is the cubic Bezier 0.42, 0, 0.58, 1); the default animation is easeInOut over 0.35 seconds.
class Animation {
 public:
  static Animation linear(double duration = 0.35);
  static Animation easeIn(double duration = 0.35);
  static Animation easeOut(double duration = 0.35);
  static Animation easeInOut(double duration = 0.35);
  static Animation defaultAnimation();

  // A copy that waits `seconds` before each repetition.
  Animation delay(double seconds) const;
  // A copy that repeats for ever, running back after each forward run when `autoreverses`.
  Animation repeatForever(bool autoreverses = true) const;
  // A copy that repeats `count` times in all.
  Animation repeatCount(int count, bool autoreverses = true) const;
  // A copy that runs `factor` times as fast.
  Animation speed(double factor) const;

  double duration() const { return duration_; }
  double delayDuration() const { return delay_; }
  bool repeatsForever() const { return !repeats_; }
  bool autoreverses() const { return autoreverses_; }

  // The fraction 0...1 of the change shown `elapsed` seconds after it (0 before the delay has
  // passed; for a finite animation 1 from its end on).
  double progress(double elapsed) const;
  // Whether the animation has ended `elapsed` seconds after the change (never when repeating for
  // ever).
  bool isFinished(double elapsed) const;
  // How long the animation runs in all, delays and repetitions included (absent: for ever).
  std::optional<double> totalDuration() const;

  friend bool operator==(const Animation& a, const Animation& b);

 private:
  Animation(std::shared_ptr<CAMediaTimingFunction> curve, double duration);

  std::shared_ptr<CAMediaTimingFunction> curve_;
  double duration_;
  double delay_ = 0;
  double speed_ = 1;
  std::optional<int> repeats_ = 1;  // absent: for ever
  bool autoreverses_ = false;
};

}  // namespace platform::swiftui
