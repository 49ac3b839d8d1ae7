#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/quartz/CALayer.hpp"

namespace platform {

// A layer that fills its bounds with an axial (linear) gradient.
//
// The axis runs from `startPoint` to `endPoint`, in the layer's unit coordinates (0 to 1 across
// its width and height; values outside reach beyond its edges). `colors` are placed along the axis
// at `locations` (fractions of the axis, which may lie outside 0...1 and must not decrease); absent
// locations, or a list whose length differs from the colours', spread the colours evenly. Beyond
// the first and last stop the end colours continue. One colour fills the layer; none draws nothing.
// The gradient is drawn as the layer's content, above its background and beneath its sublayers.
// "colors", "locations", "startPoint" and "endPoint" can be animated.
class CAGradientLayer : public CALayer {
 public:
  static std::shared_ptr<CAGradientLayer> make();

  const std::vector<CGColor>& colors() const { return colors_; }
  void setColors(std::vector<CGColor> colors) { colors_ = std::move(colors); }
  const std::optional<std::vector<double>>& locations() const { return locations_; }
  void setLocations(std::optional<std::vector<double>> locations) {
    locations_ = std::move(locations);
  }
  // (0.5, 0) and (0.5, 1) by default: top to bottom.
  CGPoint startPoint() const { return startPoint_; }
  void setStartPoint(CGPoint point) { startPoint_ = point; }
  CGPoint endPoint() const { return endPoint_; }
  void setEndPoint(CGPoint point) { endPoint_ = point; }

  std::optional<CAAnimationValue> valueForKeyPath(std::string_view keyPath) const override;
  bool setValueForKeyPath(std::string_view keyPath, const CAAnimationValue& value) override;
  void drawInContext(CGContext& context) override;

 protected:
  CAGradientLayer() = default;
  CAGradientLayer(const CAGradientLayer& other);
  std::shared_ptr<CALayer> makePresentationCopy() const override;

 private:
  // The stop positions used for drawing: the locations, or evenly spread ones.
  std::vector<double> stopPositions() const;

  std::vector<CGColor> colors_;
  std::optional<std::vector<double>> locations_;
  CGPoint startPoint_{0.5, 0};
  CGPoint endPoint_{0.5, 1};
};

}  // namespace platform
