/*
 * Keeps a gesture's state and tells its targets when that state changes. The first touch to begin
 * is tracked until reset; later touch callbacks, or disabling the recognizer, move the state
 * through setState, which sends the actions. The handlers here only fail or cancel a gesture, so
 * recognizing one is left to code that sets the other states.
 */
#include "platform/uikit/UIGestureRecognizer.hpp"

#include <algorithm>

#include "platform/uikit/UITouch.hpp"

namespace platform {

// Adding the same pair twice keeps two entries, and the action then runs twice.
void UIGestureRecognizer::addTarget(const std::shared_ptr<NSObject>& target, Selector action) {
  if (!target || !action) return;
  targets_.push_back({target, std::move(action)});
}

// A null target removes every entry; entries whose object is gone are dropped on any call.
void UIGestureRecognizer::removeTarget(const std::shared_ptr<NSObject>& target) {
  std::erase_if(targets_, [&](const Target& entry) {
    auto object = entry.object.lock();
    return !object || !target || object == target;
  });
}

void UIGestureRecognizer::setEnabled(bool enabled) {
  enabled_ = enabled;
  if (enabled) return;
  // A gesture under way is cancelled, which its targets hear; one still undecided fails silently.
  // With no touch tracked, a Possible recognizer stays as it is.
  if (isContinuing())
    setState(UIGestureRecognizerState::Cancelled);
  else if (state_ == UIGestureRecognizerState::Possible && touch_)
    setState(UIGestureRecognizerState::Failed);
}

bool UIGestureRecognizer::isContinuing() const {
  return state_ == UIGestureRecognizerState::Began || state_ == UIGestureRecognizerState::Changed;
}

bool UIGestureRecognizer::hasRecognized() const {
  return isContinuing() || state_ == UIGestureRecognizerState::Ended;
}

CGPoint UIGestureRecognizer::locationInView(const UIView* view) const {
  return touch_ ? touch_->locationInView(view) : CGPoint{};
}

void UIGestureRecognizer::touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>&) {
  if (!touch_ && !touches.empty()) touch_ = touches.front();
}

void UIGestureRecognizer::touchesMoved(const UITouchSet&, const std::shared_ptr<UIEvent>&) {}

void UIGestureRecognizer::touchesEnded(const UITouchSet&, const std::shared_ptr<UIEvent>&) {
  if (state_ == UIGestureRecognizerState::Possible) setState(UIGestureRecognizerState::Failed);
}

void UIGestureRecognizer::touchesCancelled(const UITouchSet&, const std::shared_ptr<UIEvent>&) {
  if (isContinuing())
    setState(UIGestureRecognizerState::Cancelled);
  else if (state_ == UIGestureRecognizerState::Possible)
    setState(UIGestureRecognizerState::Failed);
}

void UIGestureRecognizer::reset() {
  state_ = UIGestureRecognizerState::Possible;
  touch_.reset();
}

void UIGestureRecognizer::setState(UIGestureRecognizerState state) {
  // Stored before the actions go out, so a target that reads the state sees the new one.
  state_ = state;
  if (state != UIGestureRecognizerState::Possible && state != UIGestureRecognizerState::Failed)
    sendActions();
}

void UIGestureRecognizer::sendActions() {
  // Keeps the recognizer alive while actions run, even if one drops its last other owner; it must
  // therefore be owned by a shared_ptr.
  auto self = shared_from_this();
  // A copy: an action may add or remove targets.
  auto targets = targets_;
  // A target removed by an earlier action in this round is still called if its object lives.
  for (const auto& target : targets) {
    if (auto object = target.object.lock()) target.action.perform(*object, self);
  }
}

}  // namespace platform
