/*
 * Blends one layer property between two end values and writes the result to the presentation
 * layer.
 */
#include "platform/quartz/CABasicAnimation.hpp"

#include "platform/quartz/CALayer.hpp"

namespace platform {

std::shared_ptr<CABasicAnimation> CABasicAnimation::animationWithKeyPath(std::string keyPath) {
  return std::shared_ptr<CABasicAnimation>(new CABasicAnimation(std::move(keyPath)));
}

std::shared_ptr<CAAnimation> CABasicAnimation::copy() const {
  auto other = animationWithKeyPath(keyPath_);
  copyTimingTo(*other);
  other->fromValue_ = fromValue_;
  other->toValue_ = toValue_;
  return other;
}

void CABasicAnimation::applyAtIterationTime(double iterationTime, CALayer& presentation,
                                            const CALayer& model) const {
  // Read from the model, not the presentation, so a missing end stays free of values already
  // animated.
  auto own = model.valueForKeyPath(keyPath_);
  auto from = fromValue_ ? fromValue_ : own;
  auto to = toValue_ ? toValue_ : own;
  if (!from || !to) return;
  // The time is already paced: 0.5 s of a 2 s iteration gives 0.25, so 0 to 8 shows 2.
  double fraction = iterationTime / effectiveDuration();
  presentation.setValueForKeyPath(keyPath_, interpolateAnimationValue(*from, *to, fraction));
}

}  // namespace platform
