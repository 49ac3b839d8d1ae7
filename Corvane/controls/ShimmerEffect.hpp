#pragma once

#include <memory>

#include "platform/quartz/CAGradientLayer.hpp"
#include "platform/uikit/UIColor.hpp"

namespace corvane {

// A sweeping highlight for anything that holds a gradient layer: a three-stop horizontal gradient
// (tint, highlight, tint) whose stops move from just left of the layer to just right of it with
// ease-in-ease-out over `animationDuration` seconds, then rest beyond the left edge for
// `animationDelay` seconds, again and again.
//
// Adopters provide the five values and the gradient layer; addShimmerAnimation() does the rest.
class ShimmerEffect {
 public:
  // The key the sweep runs under on the gradient layer.
  static constexpr const char* kAnimationKey = "locations";

  virtual ~ShimmerEffect() = default;

  virtual double animationDuration() const = 0;
  virtual void setAnimationDuration(double seconds) = 0;
  virtual double animationDelay() const = 0;
  virtual void setAnimationDelay(double seconds) = 0;
  virtual const platform::UIColor& gradientTint() const = 0;
  virtual void setGradientTint(const platform::UIColor& color) = 0;
  virtual const platform::UIColor& gradientHighlight() const = 0;
  virtual void setGradientHighlight(const platform::UIColor& color) = 0;
  // The band's width as a fraction of the gradient's axis.
  virtual double gradientHighlightRatio() const = 0;
  virtual void setGradientHighlightRatio(double ratio) = 0;
  virtual const std::shared_ptr<platform::CAGradientLayer>& gradientLayer() const = 0;

  // (Re)installs the gradient and its repeating sweep on gradientLayer(), replacing the sweep
  // already there, so that each call restarts it from the left. With r the highlight ratio, the
  // stops move from [-r, -r/2, 0] to [1, 1 + r/2, 1 + r] along an axis from (-r, 0.5) to
  // (1 + r, 0.5) in the layer's unit coordinates. Does nothing without a gradient layer.
  void addShimmerAnimation();
};

}  // namespace corvane
