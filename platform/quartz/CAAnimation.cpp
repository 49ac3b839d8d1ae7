/*
 * Blends and adds animation values, and turns the time since an animation's start into a position
 * within one iteration. The value functions visit the variant and pass its content to the mix or
 * combine overload for that type, where an absent result means the pair does not blend or add. The
 * setters normalise their input, the duration methods build on one another, and applyAtTime() uses
 * them to fold the time into one cycle, paces it with the timing curve and leaves setting the
 * values to applyAtIterationTime().
 */
#include "platform/quartz/CAAnimation.hpp"

#include <cmath>
#include <type_traits>

#include "platform/foundation/Clock.hpp"

namespace platform {

namespace {

// NaN fails the comparison and so gives 0 too; infinity passes through, which an endless repeat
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

// One colour that cannot blend makes the whole list absent, so a list switches as a unit. The
// overloads for single items must stand above this template, because argument-dependent lookup
// finds nothing for double.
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
// This overload is the more specialised one, so an optional passes through instead of being
// wrapped twice.
template <typename T>
std::optional<T> blended(std::optional<T> value) {
  return value;
}

// Component-wise sums (sign +1) and differences (sign -1) of the kinds that add up.
double combine(double a, double b, double sign) { return a + sign * b; }
CGPoint combine(CGPoint a, CGPoint b, double sign) {
  return {combine(a.x, b.x, sign), combine(a.y, b.y, sign)};
}
CGSize combine(CGSize a, CGSize b, double sign) {
  return {combine(a.width, b.width, sign), combine(a.height, b.height, sign)};
}
CGRect combine(const CGRect& a, const CGRect& b, double sign) {
  return {combine(a.origin, b.origin, sign), combine(a.size, b.size, sign)};
}
std::optional<std::vector<double>> combine(const std::vector<double>& a,
                                           const std::vector<double>& b, double sign) {
  if (a.size() != b.size()) return std::nullopt;
  std::vector<double> result(a.size());
  for (std::size_t i = 0; i < a.size(); ++i) result[i] = combine(a[i], b[i], sign);
  return result;
}

std::optional<CAAnimationValue> combineValues(const CAAnimationValue& a, const CAAnimationValue& b,
                                              double sign) {
  // Equal indices mean that `b` holds the same type as `a`, so the std::get below cannot throw.
  if (a.index() != b.index()) return std::nullopt;
  return std::visit(
      [&](const auto& x) -> std::optional<CAAnimationValue> {
        using T = std::decay_t<decltype(x)>;
        // No combine overload takes colours, so this choice has to be made at compile time for the
        // visitor to compile.
        if constexpr (std::is_same_v<T, CGColor> || std::is_same_v<T, std::vector<CGColor>>) {
          return std::nullopt;  // colours do not add up
        } else {
          auto result = blended(combine(x, std::get<T>(b), sign));
          if (!result) return std::nullopt;
          return CAAnimationValue(*result);
        }
      },
      a);
}

}  // namespace

std::optional<CAAnimationValue> addAnimationValues(const CAAnimationValue& a,
                                                   const CAAnimationValue& b) {
  return combineValues(a, b, 1);
}

std::optional<CAAnimationValue> subtractAnimationValues(const CAAnimationValue& a,
                                                        const CAAnimationValue& b) {
  return combineValues(a, b, -1);
}

double CACurrentMediaTime() { return Clock::current()->monotonicNow(); }

CAAnimationValue interpolateAnimationValue(const CAAnimationValue& from, const CAAnimationValue& to,
                                           double fraction) {
  // Exactly 0.5 already counts as `to`: lists of 2 and 3 numbers give the first list at 0.3 and
  // the second at 0.5.
  const CAAnimationValue& nearer = fraction < 0.5 ? from : to;
  if (from.index() != to.index()) return nearer;
  return std::visit(
      [&](const auto& a) -> CAAnimationValue {
        using T = std::decay_t<decltype(a)>;
        auto result = blended(mix(a, std::get<T>(to), fraction));
        if (!result) return nearer;
        return *result;
      },
      from);
}

void CAAnimation::setDuration(double duration) { duration_ = nonNegativeOrZero(duration); }

void CAAnimation::setRepeatCount(double count) { repeatCount_ = nonNegativeOrZero(count); }

void CAAnimation::setBeginTime(double time) { beginTime_ = std::isfinite(time) ? time : 0.0; }

void CAAnimation::setFillMode(std::string_view mode) {
  for (auto known : {kCAFillModeForwards, kCAFillModeBackwards, kCAFillModeBoth}) {
    if (mode == known) {
      // The member is a view, so it takes the constant and not the argument, whose characters may
      // not outlive the call.
      fillMode_ = known;
      return;
    }
  }
  fillMode_ = kCAFillModeRemoved;
}

double CAAnimation::cycleDuration() const { return effectiveDuration() * (autoreverses_ ? 2 : 1); }

double CAAnimation::activeDuration() const {
  // With the default duration, autoreverses on and a count of 3, the result is 0.25 * 2 * 3 = 1.5
  // seconds.
  double iterations = repeatCount_ > 0 ? repeatCount_ : 1.0;
  return cycleDuration() * iterations;
}

// The curve and the delegate are shared with `other`, not cloned. A timing field added to the
// class must be added here too, or copies keep its default.
void CAAnimation::copyTimingTo(CAAnimation& other) const {
  other.duration_ = duration_;
  other.repeatCount_ = repeatCount_;
  other.timingFunction_ = timingFunction_;
  other.removedOnCompletion_ = removedOnCompletion_;
  other.autoreverses_ = autoreverses_;
  other.beginTime_ = beginTime_;
  other.fillMode_ = fillMode_;
  other.delegate_ = delegate_;
}

void CAAnimation::applyAtTime(double localTime, CALayer& presentation, const CALayer& model) const {
  // NaN fails both comparisons below and would otherwise reach the last branch as if the animation
  // were running.
  if (std::isnan(localTime)) return;
  double iteration = effectiveDuration();
  double cycle = cycleDuration();
  double active = activeDuration();
  double within;
  if (localTime < 0) {
    if (fillMode_ != kCAFillModeBackwards && fillMode_ != kCAFillModeBoth) return;
    within = 0;
  } else if (localTime >= active) {
    if (removedOnCompletion_) return;
    // Held at the end of the last cycle, which may be a partial one.
    within = std::fmod(active, cycle);
    // Whole cycles leave a remainder of 0, which would show the start of a cycle instead of its
    // end. For a duration of 2 and a count of 2, fmod(4, 2) is 0, so `within` becomes 2 and the
    // fraction 1; a count of 1.5 leaves 1 and the fraction 0.5.
    if (within == 0) within = cycle;
  } else {
    within = std::fmod(localTime, cycle);
  }
  // The way back plays the way forth in reverse, curve included.
  double fraction = within <= iteration ? within / iteration : (cycle - within) / iteration;
  // The curve comes after the mirroring, so both directions share it: for a duration of 2 with
  // autoreverses, 3 seconds gives (4 - 3) / 2 = 0.5, the same as 1 second.
  if (timingFunction_) fraction = timingFunction_->valueAtFraction(fraction);
  applyAtIterationTime(fraction * iteration, presentation, model);
}

}  // namespace platform
