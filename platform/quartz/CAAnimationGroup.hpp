#pragma once

#include <memory>
#include <vector>

#include "platform/quartz/CAAnimation.hpp"

namespace platform {

// Runs several animations on one time line: each iteration of the group runs its animations from
// their start (their beginTime counts from the iteration's start), on the group's (paced) time. An
// animation shows its values only while its own timing says it runs, so a group longer than its
// animations leaves the layer at its own values for the rest of each iteration; the part of an
// animation beyond the group's duration is cut off.
class CAAnimationGroup : public CAAnimation {
 public:
  static std::shared_ptr<CAAnimationGroup> animation();

  const std::vector<std::shared_ptr<CAAnimation>>& animations() const { return animations_; }
  void setAnimations(std::vector<std::shared_ptr<CAAnimation>> animations);

  std::shared_ptr<CAAnimation> copy() const override;

 protected:
  CAAnimationGroup() = default;
  void applyAtIterationTime(double iterationTime, CALayer& presentation,
                            const CALayer& model) const override;

 private:
  std::vector<std::shared_ptr<CAAnimation>> animations_;
};

}  // namespace platform
