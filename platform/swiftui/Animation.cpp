/*
 * Builds timing descriptions and turns elapsed seconds into the fraction of a change to show. The
 * factories pick a named curve, and the modifiers return altered copies, so an Animation that is
 * already in use keeps its timing. Because the setters replace unusable numbers, progress,
 * isFinished and totalDuration can divide by speed and duration without further checks.
 */
#include "platform/swiftui/Animation.hpp"

#include <cmath>

#include "platform/quartz/CAMediaTimingFunction.hpp"

namespace platform::swiftui {

namespace {

double usableDuration(double seconds) {
  return std::isfinite(seconds) && seconds > 0 ? seconds : 0;
}

}  // namespace

Animation::Animation(std::shared_ptr<CAMediaTimingFunction> curve, double duration)
    : curve_(std::move(curve)), duration_(usableDuration(duration)) {}

Animation Animation::linear(double duration) {
  return Animation(CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionLinear), duration);
}
Animation Animation::easeIn(double duration) {
  return Animation(CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionEaseIn), duration);
}
Animation Animation::easeOut(double duration) {
  return Animation(CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionEaseOut),
                   duration);
}
Animation Animation::easeInOut(double duration) {
  return Animation(CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionEaseInEaseOut),
                   duration);
}
Animation Animation::defaultAnimation() { return easeInOut(); }

Animation Animation::delay(double seconds) const {
  // Sets the delay rather than adding to an earlier one; a negative or non-finite wait becomes 0.
  Animation copy = *this;
  copy.delay_ = usableDuration(seconds);
  return copy;
}

Animation Animation::repeatForever(bool autoreverses) const {
  Animation copy = *this;
  copy.repeats_.reset();
  copy.autoreverses_ = autoreverses;
  return copy;
}

Animation Animation::repeatCount(int count, bool autoreverses) const {
  Animation copy = *this;
  copy.repeats_ = count < 1 ? 1 : count;
  copy.autoreverses_ = autoreverses;
  return copy;
}

Animation Animation::speed(double factor) const {
  Animation copy = *this;
  // A factor of 0, a negative or a non-finite one falls back to 1, which keeps totalDuration from
  // dividing by zero.
  copy.speed_ = std::isfinite(factor) && factor > 0 ? factor : 1;
  return copy;
}

double Animation::progress(double elapsed) const {
  // Positive infinity shows the end of a finite animation; NaN, negative infinity and endless
  // animations give 0.
  if (!std::isfinite(elapsed)) return isFinished(elapsed) ? 1 : 0;
  double running = elapsed * speed_;
  if (running <= 0) return 0;
  // Every repetition is its delay followed by one run.
  double period = delay_ + duration_;
  // Must precede the division by period below; an endless animation with no length also lands
  // here.
  if (period <= 0) return 1;
  // A finite animation rests at its end (an autoreversing one with an even count too: that is
  // its model value, shown from then on).
  if (isFinished(elapsed)) return 1;
  double repetition = std::floor(running / period);
  double local = running - repetition * period;
  // With delay 1, duration 2 and elapsed 4.5, the period is 3, repetition is 1 and local is 1.5,
  // so t is 0.25, or 0.75 when this odd repetition runs backwards.
  bool backwards = autoreverses_ && static_cast<long long>(repetition) % 2 == 1;
  // During a repetition's delay the value waits where that repetition starts.
  double t = local < delay_ ? 0 : duration_ > 0 ? (local - delay_) / duration_ : 1;
  return curve_->valueAtFraction(backwards ? 1 - t : t);
}

bool Animation::isFinished(double elapsed) const {
  if (!repeats_) return false;
  if (std::isnan(elapsed)) return false;
  return elapsed * speed_ >= (delay_ + duration_) * *repeats_;
}

std::optional<double> Animation::totalDuration() const {
  if (!repeats_) return std::nullopt;
  return (delay_ + duration_) * *repeats_ / speed_;
}

bool operator==(const Animation& a, const Animation& b) {
  // Curves are compared by their two inner control points, so separately made curves of equal
  // shape are equal.
  return a.curve_->getControlPointAtIndex(1) == b.curve_->getControlPointAtIndex(1) &&
         a.curve_->getControlPointAtIndex(2) == b.curve_->getControlPointAtIndex(2) &&
         a.duration_ == b.duration_ && a.delay_ == b.delay_ && a.speed_ == b.speed_ &&
         a.repeats_ == b.repeats_ && a.autoreverses_ == b.autoreverses_;
}

}  // namespace platform::swiftui
