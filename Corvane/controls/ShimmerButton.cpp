/*
 * Attaches a gradient layer to the button and restarts its sweep whenever something it depends on
 * changes. initialize hooks the layer in, layoutSubviews gives it its size, and each setter stores
 * its value before calling addShimmerAnimation, which reads all five back through the getters.
 */
#include "Corvane/controls/ShimmerButton.hpp"

namespace corvane {

std::shared_ptr<ShimmerButton> ShimmerButton::make(const platform::CGRect& frame) {
  return create<ShimmerButton>(frame);
}

std::shared_ptr<ShimmerButton> ShimmerButton::makeWithCoder(platform::NSCoder&) {
  return create<ShimmerButton>(platform::CGRectZero);
}

ShimmerButton::ShimmerButton(const platform::CGRect& frame) : platform::UIButton(frame) {}

void ShimmerButton::initialize() {
  platform::UIButton::initialize();
  const auto& title = titleLabel();
  gradientLayer_->setMask(title ? title->layer() : nullptr);
  layer()->insertSublayerAbove(gradientLayer_, title ? title->layer() : nullptr);
}

void ShimmerButton::layoutSubviews() {
  platform::UIButton::layoutSubviews();
  // The layer lives in the button's own coordinates, so its origin is zero wherever the button
  // stands.
  gradientLayer_->setFrame({0, 0, frame().size.width, frame().size.height});
  addShimmerAnimation();
}

void ShimmerButton::setAnimationDuration(double seconds) {
  animationDuration_ = seconds;
  // Core Animation copies an animation when it is added, so a new value shows only once the sweep
  // is installed again.
  addShimmerAnimation();
}

void ShimmerButton::setAnimationDelay(double seconds) {
  animationDelay_ = seconds;
  addShimmerAnimation();
}

void ShimmerButton::setGradientTint(const platform::UIColor& color) {
  gradientTint_ = color;
  addShimmerAnimation();
}

void ShimmerButton::setGradientHighlight(const platform::UIColor& color) {
  gradientHighlight_ = color;
  addShimmerAnimation();
}

void ShimmerButton::setGradientHighlightRatio(double ratio) {
  gradientHighlightRatio_ = ratio;
  addShimmerAnimation();
}

}  // namespace corvane
