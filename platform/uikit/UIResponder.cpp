/*
 * Passes touches along the responder chain and keeps the application's single first responder.
 * Each base touch handler hands its arguments to the next responder, and they are dropped where
 * the chain ends. First-responder changes go through one shared weak slot, which has to be emptied
 * by the current holder before another object may fill it.
 */
#include "platform/uikit/UIResponder.hpp"

namespace platform {

namespace {

// The one first responder of the application (main thread only, like every responder).
std::weak_ptr<UIResponder>& firstResponderSlot() {
  // Weak, so the slot never keeps a responder alive; one that has been destroyed reads as no first
  // responder.
  static std::weak_ptr<UIResponder> slot;
  return slot;
}

}  // namespace

void UIResponder::touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
  if (auto next = nextResponder()) next->touchesBegan(touches, event);
}

void UIResponder::touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
  if (auto next = nextResponder()) next->touchesMoved(touches, event);
}

void UIResponder::touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
  if (auto next = nextResponder()) next->touchesEnded(touches, event);
}

void UIResponder::touchesCancelled(const UITouchSet& touches,
                                   const std::shared_ptr<UIEvent>& event) {
  if (auto next = nextResponder()) next->touchesCancelled(touches, event);
}

bool UIResponder::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  // Checked before the current holder is asked to resign, so an object that cannot take the status
  // leaves it where it was.
  if (!canBecomeFirstResponder()) return false;
  if (auto current = currentFirstResponder()) {
    if (!current->resignFirstResponder()) return false;
    // A resigning responder that handed the status to someone else has decided: keep that.
    if (currentFirstResponder()) return false;
  }
  firstResponderSlot() = sharedAs<UIResponder>();
  return true;
}

bool UIResponder::resignFirstResponder() {
  if (!isFirstResponder()) return true;
  if (!canResignFirstResponder()) return false;
  firstResponderSlot().reset();
  return true;
}

// An empty or expired slot locks to null, which never equals this.
bool UIResponder::isFirstResponder() const { return firstResponderSlot().lock().get() == this; }

std::shared_ptr<UIResponder> UIResponder::currentFirstResponder() {
  return firstResponderSlot().lock();
}

}  // namespace platform
