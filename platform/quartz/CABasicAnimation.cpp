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
  other->additive_ = additive_;
  return other;
}

void CABasicAnimation::applyAtIterationTime(double iterationTime, CALayer& presentation,
                                            const CALayer& model) const {
  double fraction = iterationTime / effectiveDuration();
  if (additive_) {
    auto shown = presentation.valueForKeyPath(keyPath_);
    if (!shown || !fromValue_ || !toValue_) return;
    auto sum =
        addAnimationValues(*shown, interpolateAnimationValue(*fromValue_, *toValue_, fraction));
    if (sum) presentation.setValueForKeyPath(keyPath_, *sum);
    return;
  }
  auto own = model.valueForKeyPath(keyPath_);
  auto from = fromValue_ ? fromValue_ : own;
  auto to = toValue_ ? toValue_ : own;
  if (!from || !to) return;
  presentation.setValueForKeyPath(keyPath_, interpolateAnimationValue(*from, *to, fraction));
}

}  // namespace platform
