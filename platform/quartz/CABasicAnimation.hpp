#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/quartz/CAAnimation.hpp"

namespace platform {

// Animates one property of a layer, named by its key path ("opacity", "position", "locations",
// ...), from `fromValue` to `toValue`. A missing end takes the layer's own value of the property.
// A key path the layer does not know, or a value of the wrong kind, animates nothing. An additive
// animation adds its values to what the layer shows without it (its own value, or what the
// animations added before it make of that), so that several of them on one property sum up; it
// needs both ends and a kind that adds up (see addAnimationValues), and otherwise animates
// nothing.
class CABasicAnimation : public CAAnimation {
 public:
  static std::shared_ptr<CABasicAnimation> animationWithKeyPath(std::string keyPath);

  const std::string& keyPath() const { return keyPath_; }
  void setKeyPath(std::string keyPath) { keyPath_ = std::move(keyPath); }
  const std::optional<CAAnimationValue>& fromValue() const { return fromValue_; }
  void setFromValue(std::optional<CAAnimationValue> value) { fromValue_ = std::move(value); }
  const std::optional<CAAnimationValue>& toValue() const { return toValue_; }
  void setToValue(std::optional<CAAnimationValue> value) { toValue_ = std::move(value); }
  bool isAdditive() const { return additive_; }
  void setAdditive(bool additive) { additive_ = additive; }

  std::shared_ptr<CAAnimation> copy() const override;

 protected:
  explicit CABasicAnimation(std::string keyPath) : keyPath_(std::move(keyPath)) {}
  void applyAtIterationTime(double iterationTime, CALayer& presentation,
                            const CALayer& model) const override;

 private:
  std::string keyPath_;
  std::optional<CAAnimationValue> fromValue_;
  std::optional<CAAnimationValue> toValue_;
  bool additive_ = false;
};

}  // namespace platform
