#pragma once

#include <memory>

#include "Corvane/controls/ShimmerEffect.hpp"
#include "platform/foundation/NSCoder.hpp"
#include "platform/uikit/UIButton.hpp"

namespace corvane {

// A button whose title carries a bright band sweeping from left to right, again and again.
//
// The gradient layer sits in the button's layer above the title label's layer and is masked by
// it, so the gradient shows only through the title's glyphs (the title's own colour is not drawn).
// Every layout pass sizes the gradient to the button and restarts the sweep from the left, and so
// does every assignment of the five values (after every assignment, not only on change).
// Defaults: a 5-second sweep without pause, a white band 0.3 of the axis wide over black.
class ShimmerButton : public platform::UIButton, public ShimmerEffect {
 public:
  static std::shared_ptr<ShimmerButton> make(const platform::CGRect& frame = platform::CGRectZero);
  static std::shared_ptr<ShimmerButton> makeWithCoder(platform::NSCoder& coder);

  explicit ShimmerButton(const platform::CGRect& frame = platform::CGRectZero);

  double animationDuration() const override { return animationDuration_; }
  void setAnimationDuration(double seconds) override;
  double animationDelay() const override { return animationDelay_; }
  void setAnimationDelay(double seconds) override;
  const platform::UIColor& gradientTint() const override { return gradientTint_; }
  void setGradientTint(const platform::UIColor& color) override;
  const platform::UIColor& gradientHighlight() const override { return gradientHighlight_; }
  void setGradientHighlight(const platform::UIColor& color) override;
  double gradientHighlightRatio() const override { return gradientHighlightRatio_; }
  void setGradientHighlightRatio(double ratio) override;
  const std::shared_ptr<platform::CAGradientLayer>& gradientLayer() const override {
    return gradientLayer_;
  }
  // Replaces the reference only (the new layer is not attached to the button).
  void setGradientLayer(std::shared_ptr<platform::CAGradientLayer> layer) {
    gradientLayer_ = std::move(layer);
  }

  void layoutSubviews() override;

 protected:
  void initialize() override;

 private:
  std::shared_ptr<platform::CAGradientLayer> gradientLayer_ = platform::CAGradientLayer::make();
  double animationDuration_ = 5.0;
  double animationDelay_ = 0;
  double gradientHighlightRatio_ = 0.3;
  platform::UIColor gradientTint_ = platform::UIColor::blackColor();
  platform::UIColor gradientHighlight_ = platform::UIColor::whiteColor();
};

}  // namespace corvane
