#include "platform/quartz/CAAnimationGroup.hpp"

namespace platform {

std::shared_ptr<CAAnimationGroup> CAAnimationGroup::animation() {
  return std::shared_ptr<CAAnimationGroup>(new CAAnimationGroup());
}

void CAAnimationGroup::setAnimations(std::vector<std::shared_ptr<CAAnimation>> animations) {
  // copy() and applyAtIterationTime() dereference children unchecked and rely on this.
  std::erase(animations, nullptr);
  animations_ = std::move(animations);
}

std::shared_ptr<CAAnimation> CAAnimationGroup::copy() const {
  auto other = animation();
  copyTimingTo(*other);
  // Children are copied too, so later changes to the originals do not reach the copy.
  for (const auto& child : animations_) other->animations_.push_back(child->copy());
  return other;
}

void CAAnimationGroup::applyAtIterationTime(double iterationTime, CALayer& presentation,
                                            const CALayer& model) const {
  for (const auto& child : animations_) {
    child->applyAtTime(iterationTime - child->beginTime(), presentation, model);
  }
}

}  // namespace platform
