/*
 * Follows one finger by keeping an origin, the last position and time, and a velocity. The touch
 * handlers refresh these through sample(), and translation is the last position minus the origin.
 * State moves from Possible through Began to Changed, then Ended on the lift.
 */
#include "platform/uikit/UIPanGestureRecognizer.hpp"

#include <cmath>

#include "platform/uikit/UITouch.hpp"

namespace platform {

std::shared_ptr<UIPanGestureRecognizer> UIPanGestureRecognizer::make(
    const std::shared_ptr<NSObject>& target, Selector action) {
  // The constructor is protected, which std::make_shared could not reach, so the object is created
  // here with new.
  auto recognizer = std::shared_ptr<UIPanGestureRecognizer>(new UIPanGestureRecognizer());
  recognizer->addTarget(target, std::move(action));
  return recognizer;
}

CGPoint UIPanGestureRecognizer::translationInView(const UIView*) const {
  return {last_.x - origin_.x, last_.y - origin_.y};
}

void UIPanGestureRecognizer::setTranslation(CGPoint translation, const UIView*) {
  // Moves the origin, not the finger: with last_.x at 130, a translation of 20 puts the origin at
  // 110, and later moves count from there.
  origin_ = {last_.x - translation.x, last_.y - translation.y};
}

CGPoint UIPanGestureRecognizer::velocityInView(const UIView*) const { return velocity_; }

void UIPanGestureRecognizer::sample() {
  const auto& touch = trackedTouch();
  if (!touch) return;
  CGPoint now = touch->locationInView(nullptr);
  double elapsed = touch->timestamp() - lastTime_;
  // Two samples at the same moment tell no speed: the last one stands.
  if (elapsed > 0) velocity_ = {(now.x - last_.x) / elapsed, (now.y - last_.y) / elapsed};
  last_ = now;
  lastTime_ = touch->timestamp();
}

void UIPanGestureRecognizer::touchesBegan(const UITouchSet& touches,
                                          const std::shared_ptr<UIEvent>& event) {
  // Read before the base call, which may take up a touch; a second finger must not restart a pan
  // under way.
  bool first = !trackedTouch();
  UIGestureRecognizer::touchesBegan(touches, event);
  if (!first || !trackedTouch()) return;
  origin_ = last_ = trackedTouch()->locationInView(nullptr);
  lastTime_ = trackedTouch()->timestamp();
  velocity_ = {};
}

void UIPanGestureRecognizer::touchesMoved(const UITouchSet& touches,
                                          const std::shared_ptr<UIEvent>& event) {
  UIGestureRecognizer::touchesMoved(touches, event);
  sample();
  switch (state()) {
    case UIGestureRecognizerState::Possible: {
      CGPoint moved = translationInView(nullptr);
      // The limit is inclusive: a move of (6, 8) has length 10 and begins the pan.
      if (std::hypot(moved.x, moved.y) >= kBeginDistance) setState(UIGestureRecognizerState::Began);
      break;
    }
    case UIGestureRecognizerState::Began:
    case UIGestureRecognizerState::Changed:
      setState(UIGestureRecognizerState::Changed);
      break;
    default:
      break;
  }
}

void UIPanGestureRecognizer::touchesEnded(const UITouchSet& touches,
                                          const std::shared_ptr<UIEvent>& event) {
  // Sampled before the state changes, so that targets told of the end read the lift position.
  sample();
  if (isContinuing()) {
    setState(UIGestureRecognizerState::Ended);
    return;
  }
  UIGestureRecognizer::touchesEnded(touches, event);
}

void UIPanGestureRecognizer::reset() {
  UIGestureRecognizer::reset();
  origin_ = last_ = velocity_ = {};
  lastTime_ = 0;
}

}  // namespace platform
