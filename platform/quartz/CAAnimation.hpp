#pragma once

#include <limits>
#include <memory>
#include <optional>
#include <string_view>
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

// `a + b` and `a - b` for the kinds that add up component by component: numbers, points, sizes,
// rectangles (origin and size) and lists of numbers of equal length; absent for any other pair.
// Additive animations (CABasicAnimation::isAdditive) add their values to the layer's this way.
std::optional<CAAnimationValue> addAnimationValues(const CAAnimationValue& a,
                                                   const CAAnimationValue& b);
std::optional<CAAnimationValue> subtractAnimationValues(const CAAnimationValue& a,
                                                        const CAAnimationValue& b);

// The repeat count that never ends (the platform's HUGE_VALF).
inline constexpr double kCAAnimationRepeatForever = std::numeric_limits<double>::infinity();

// The time of the layer clock now: the platform clock's monotonic reading, the scale on which
// animations begin and end (the platform's CACurrentMediaTime).
double CACurrentMediaTime();

// What an animation shows outside its active time (the platform's fill modes): nothing (removed),
// its first values before it begins (backwards), its last values after it ends (forwards; only an
// animation that is not removed on completion is still there to show them), or both.
inline constexpr std::string_view kCAFillModeRemoved = "removed";
inline constexpr std::string_view kCAFillModeForwards = "forwards";
inline constexpr std::string_view kCAFillModeBackwards = "backwards";
inline constexpr std::string_view kCAFillModeBoth = "both";

class CAAnimation;

// Told when an animation a layer runs stops: `finished` is true when it ran its whole active
// time, false when it was removed (or replaced, or its layer went away) before. Called on the
// main run loop, after the call that stopped it has returned.
class CAAnimationDelegate {
 public:
  virtual ~CAAnimationDelegate() = default;
  virtual void animationDidStop(const CAAnimation& animation, bool finished) = 0;
};

// What an animation has in common: its timing. An animation runs from its `beginTime` (the moment
// it is added to a layer, addAnimation:forKey:, which takes a copy, when that is 0) through
// `repeatCount` iterations of `duration` seconds each, measured on the platform clock; with
// `autoreverses` each iteration runs forwards and then backwards, taking twice as long. While it
// runs, the layer's presentation layer shows the animated values and the model layer keeps its
// own. When it has run its course it is removed (isRemovedOnCompletion) and the layer shows its own
// values again; one that is not removed holds its final values. Before it begins it shows nothing,
// unless its fill mode fills backwards.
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
  // Whether each iteration plays backwards after it has played forwards (false by default).
  bool autoreverses() const { return autoreverses_; }
  void setAutoreverses(bool autoreverses) { autoreverses_ = autoreverses; }
  // When the animation begins, on the CACurrentMediaTime() scale; 0 (the default) means the moment
  // it is added to a layer. Inside a group it counts from the group's start. NaN or infinity
  // counts as 0.
  double beginTime() const { return beginTime_; }
  void setBeginTime(double time);
  // One of the kCAFillMode names; anything else counts as removed.
  std::string_view fillMode() const { return fillMode_; }
  void setFillMode(std::string_view mode);
  // Told when the animation stops; held strongly, as the platform does (copies share it).
  const std::shared_ptr<CAAnimationDelegate>& delegate() const { return delegate_; }
  void setDelegate(std::shared_ptr<CAAnimationDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

  // The duration an iteration really takes (0.25 when `duration` is 0).
  double effectiveDuration() const { return duration_ > 0 ? duration_ : 0.25; }
  // Seconds from start to end of all iterations, reversals included (infinite for a count of
  // infinity).
  double activeDuration() const;
  // Seconds of one cycle: an iteration, and its way back when the animation autoreverses.
  double cycleDuration() const;

  // An independent copy (what addAnimation:forKey: keeps).
  virtual std::shared_ptr<CAAnimation> copy() const = 0;
  // Sets on `presentation` the values this animation gives `localTime` seconds after its start,
  // reading unspecified end values from `model`. Outside its active time it sets nothing, except
  // the first values before the start when it fills backwards and the final values of an
  // animation that is not removed on completion.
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
  bool autoreverses_ = false;
  double beginTime_ = 0;
  std::string_view fillMode_ = kCAFillModeRemoved;
  std::shared_ptr<CAAnimationDelegate> delegate_;
};

}  // namespace platform
