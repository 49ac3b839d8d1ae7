#pragma once

#include <memory>

#include "platform/uikit/UIGestureRecognizer.hpp"

namespace platform {

// A continuous gesture of one finger moving: it begins once the finger has moved
// `kBeginDistance` points from where it touched down, changes with every further move and ends
// when the finger lifts (cancelled when the touch is). A finger that lifts before moving that
// far fails it, so a tap stays a tap for the view. Positions are window points (the stand-in's
// views are not transformed, so every view reads the same translation); velocity is in points per
// second of the platform clock, from the last two positions. Main thread only.
class UIPanGestureRecognizer : public UIGestureRecognizer {
 public:
  // How far the finger moves before the pan begins.
  static constexpr double kBeginDistance = 10;

  // The platform's initWithTarget:action: (a null target: none yet).
  static std::shared_ptr<UIPanGestureRecognizer> make(
      const std::shared_ptr<NSObject>& target = nullptr, Selector action = {});

  // How far the finger has moved since the touch down (or since the last setTranslation).
  CGPoint translationInView(const UIView* view) const;
  // Makes the present translation read `translation`.
  void setTranslation(CGPoint translation, const UIView* view);
  // The finger's speed, in points per second, at its last move.
  CGPoint velocityInView(const UIView* view) const;

  void touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void reset() override;

 protected:
  UIPanGestureRecognizer() = default;

 private:
  // Follows the tracked touch to where it is now.
  void sample();

  CGPoint origin_;
  CGPoint last_;
  double lastTime_ = 0;
  CGPoint velocity_;
};

}  // namespace platform
