#pragma once

#include <limits>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "platform/foundation/NSObject.hpp"
#include "platform/quartz/CAMediaTimingFunction.hpp"
#include "platform/quartz/CGColor.hpp"
#include "platform/quartz/CGGeometry.hpp"

namespace platform {

class CALayer;

// The value of an animatable layer property: a number (opacity, cornerRadius), a point (position,
// startPoint), a size, a rectangle (bounds), a colour, or a list of numbers or colours (a
// gradient's locations and colors).
using CAAnimationValue = std::variant<double, CGPoint, CGSize, CGRect, CGColor, std::vector<double>,
                                      std::vector<CGColor>>;

// The value `fraction` of the way from `from` to `to` (fractions outside 0...1 extrapolate).
// Values of different kinds, lists of different lengths and colours without channel values do not
// blend: they switch from `from` to `to` halfway.
CAAnimationValue interpolateAnimationValue(const CAAnimationValue& from, const CAAnimationValue& to,
                                           double fraction);

// The repeat count that never ends (the platform's HUGE_VALF).
inline constexpr double kCAAnimationRepeatForever = std::numeric_limits<double>::infinity();

// What an animation has in common: its timing. An animation runs from the moment it is added to a
// layer (addAnimation:forKey:, which takes a copy), through `repeatCount` iterations of `duration`
// seconds each, measured on the platform clock; while it runs, the layer's presentation layer
// shows the animated values and the model layer keeps its own. When it has run its course it is
// removed (isRemovedOnCompletion) and the layer shows its own values again; one that is not removed
// holds its final values.
class CAAnimation : public NSObject {
 public:
  // Seconds per iteration; 0 (the default) means the platform's 0.25. Negative or NaN counts as 0.
  double duration() const { return duration_; }
  void setDuration(double duration);
  // Iterations; 0 (the default) means one. Fractions run part of a last iteration; infinity never
  // ends. Negative or NaN counts as 0.
  double repeatCount() const { return repeatCount_; }
  void setRepeatCount(double count);
  // The pacing of each iteration; null (the default) is linear.
  const std::shared_ptr<CAMediaTimingFunction>& timingFunction() const { return timingFunction_; }
  void setTimingFunction(std::shared_ptr<CAMediaTimingFunction> function) {
    timingFunction_ = std::move(function);
  }
  bool isRemovedOnCompletion() const { return removedOnCompletion_; }
  void setRemovedOnCompletion(bool removed) { removedOnCompletion_ = removed; }

  // The duration an iteration really takes (0.25 when `duration` is 0).
  double effectiveDuration() const { return duration_ > 0 ? duration_ : 0.25; }
  // Seconds from start to end of all iterations (infinite for a count of infinity).
  double activeDuration() const;

  // An independent copy (what addAnimation:forKey: keeps).
  virtual std::shared_ptr<CAAnimation> copy() const = 0;
  // Sets on `presentation` the values this animation gives `localTime` seconds after its start,
  // reading unspecified end values from `model`. Outside its active time it sets nothing (except
  // the final values of an animation that is not removed on completion).
  void applyAtTime(double localTime, CALayer& presentation, const CALayer& model) const;

 protected:
  CAAnimation() = default;
  void copyTimingTo(CAAnimation& other) const;
  // Sets the values for `iterationTime` seconds into an iteration (already paced by the timing
  // function), 0 to effectiveDuration().
  virtual void applyAtIterationTime(double iterationTime, CALayer& presentation,
                                    const CALayer& model) const = 0;

 private:
  double duration_ = 0;
  double repeatCount_ = 0;
  std::shared_ptr<CAMediaTimingFunction> timingFunction_;
  bool removedOnCompletion_ = true;
};

}  // namespace platform
