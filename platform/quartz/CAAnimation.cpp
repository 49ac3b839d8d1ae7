/*
 * Turns the time since an animation's start into a paced position within one iteration, and blends
 * animation values. applyAtTime() handles repeats, the end of the run and the timing function,
 * then hands seconds to the subclass's applyAtIterationTime(). interpolateAnimationValue() picks
 * the mix() overload for the kind of value held and falls back to a switch at the halfway point
 * when no blend exists.
 */
#include "platform/quartz/CAAnimation.hpp"

#include <cmath>
#include <type_traits>

namespace platform {

namespace {

// The comparison is false for NaN, so NaN becomes 0 as well; infinity passes, as an endless repeat
// count needs.
double nonNegativeOrZero(double value) { return value > 0 ? value : 0.0; }

double mix(double from, double to, double fraction) { return from + (to - from) * fraction; }

CGPoint mix(CGPoint from, CGPoint to, double f) {
  return {mix(from.x, to.x, f), mix(from.y, to.y, f)};
}

CGSize mix(CGSize from, CGSize to, double f) {
  return {mix(from.width, to.width, f), mix(from.height, to.height, f)};
}

CGRect mix(const CGRect& from, const CGRect& to, double f) {
  return {mix(from.origin, to.origin, f), mix(from.size, to.size, f)};
}

std::optional<CGColor> mix(const CGColor& from, const CGColor& to, double f) {
  auto a = from.rgba(), b = to.rgba();
  if (!a || !b) return std::nullopt;
  return CGColor::sRGB(mix(a->red, b->red, f), mix(a->green, b->green, f), mix(a->blue, b->blue, f),
                       mix(a->alpha, b->alpha, f));
}

// Blends element by element. A single colour pair without channel values makes the whole list
// unblendable, so a list never comes out half mixed.
template <typename T>
std::optional<std::vector<T>> mix(const std::vector<T>& from, const std::vector<T>& to, double f) {
  if (from.size() != to.size()) return std::nullopt;
  std::vector<T> result;
  result.reserve(from.size());
  for (std::size_t i = 0; i < from.size(); ++i) {
    if constexpr (std::is_same_v<T, CGColor>) {
      auto colour = mix(from[i], to[i], f);
      if (!colour) return std::nullopt;
      result.push_back(*colour);
    } else {
      result.push_back(mix(from[i], to[i], f));
    }
  }
  return result;
}

// Wraps results that are always defined so that every kind reads as an optional.
template <typename T>
std::optional<T> blended(T value) {
  return value;
}
template <typename T>
std::optional<T> blended(std::optional<T> value) {
  return value;
}

}  // namespace

CAAnimationValue interpolateAnimationValue(const CAAnimationValue& from, const CAAnimationValue& to,
                                           double fraction) {
  // The fallback for values that do not blend: 0.49 still gives `from`, 0.5 already gives `to`.
  const CAAnimationValue& nearer = fraction < 0.5 ? from : to;
  if (from.index() != to.index()) return nearer;
  return std::visit(
      [&](const auto& a) -> CAAnimationValue {
        using T = std::decay_t<decltype(a)>;
        // std::get cannot throw here, since both variants were found to hold the same alternative.
        auto result = blended(mix(a, std::get<T>(to), fraction));
        if (!result) return nearer;
        return *result;
      },
      from);
}

void CAAnimation::setDuration(double duration) { duration_ = nonNegativeOrZero(duration); }

void CAAnimation::setRepeatCount(double count) { repeatCount_ = nonNegativeOrZero(count); }

double CAAnimation::activeDuration() const {
  double iterations = repeatCount_ > 0 ? repeatCount_ : 1.0;
  return effectiveDuration() * iterations;
}

void CAAnimation::copyTimingTo(CAAnimation& other) const {
  other.duration_ = duration_;
  other.repeatCount_ = repeatCount_;
  // Both animations share the timing function object; replacing it on one leaves the other as it
  // was.
  other.timingFunction_ = timingFunction_;
  other.removedOnCompletion_ = removedOnCompletion_;
}

void CAAnimation::applyAtTime(double localTime, CALayer& presentation, const CALayer& model) const {
  if (!(localTime >= 0)) return;  // not started yet (or NaN)
  double iteration = effectiveDuration();
  double active = activeDuration();
  double within;
  // With an infinite repeat count a finite time never gets here, so fmod is not handed an infinite
  // active time.
  if (localTime >= active) {
    if (removedOnCompletion_) return;
    // Held at the end of the last iteration, which may be a partial one.
    within = std::fmod(active, iteration);
    // Whole counts leave no remainder and would jump back to the start. Duration 2 with count 2
    // gives fmod(4, 2) = 0, held at 2; count 1.5 gives fmod(3, 2) = 1, held halfway.
    if (within == 0) within = iteration;
  } else {
    within = std::fmod(localTime, iteration);
  }
  double fraction = within / iteration;
  if (timingFunction_) fraction = timingFunction_->valueAtFraction(fraction);
  // Back to seconds, because a group uses this value as its children's local time.
  applyAtIterationTime(fraction * iteration, presentation, model);
}

}  // namespace platform
