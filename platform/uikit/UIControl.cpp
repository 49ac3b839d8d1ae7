/*
 * Turns touches into control events and delivers them to registered handlers. The touch methods
 * update the tracking, inside and highlight flags and then call sendActionsForControlEvents, which
 * goes through two lists: target and selector pairs first, UIAction blocks second. Each entry
 * carries a mask of events; adding the same handler again widens the mask, and the remove methods
 * drop entries whose mask becomes empty. The state setters report real changes through
 * stateDidChange.
 */
#include "platform/uikit/UIControl.hpp"

#include <algorithm>

#include "platform/uikit/UIAction.hpp"
#include "platform/uikit/UIEvent.hpp"
#include "platform/uikit/UITouch.hpp"

namespace platform {

std::shared_ptr<UIControl> UIControl::make(const CGRect& frame) { return create<UIControl>(frame); }

// --- targets and actions -------------------------------------------------------------------------

void UIControl::addTarget(const std::shared_ptr<NSObject>& target, const Selector& action,
                          UIControlEvents events) {
  if (!action || events == 0) return;
  for (auto& r : registrations_) {
    // A weak pointer locks to null both when no target was given and when the target has died.
    // hasTarget tells the two apart, so a null target matches only registrations made without one.
    bool sameTarget = r.hasTarget ? (target && r.target.lock() == target) : !target;
    if (sameTarget && r.action == action) {
      r.events |= events;
      return;
    }
  }
  registrations_.push_back({target, static_cast<bool>(target), action, events});
}

void UIControl::removeTarget(const std::shared_ptr<NSObject>& target, const Selector& action,
                             UIControlEvents events) {
  for (auto& r : registrations_) {
    // A null target or an empty action matches every registration, so passing neither strips the
    // events from all of them. An entry for touch-down and touch-up-inside that loses touch-down
    // stays registered for touch-up-inside.
    bool targetMatches = !target || r.target.lock() == target;
    bool actionMatches = !action || r.action == action;
    if (targetMatches && actionMatches) r.events &= ~events;
  }
  std::erase_if(registrations_, [](const Registration& r) { return r.events == 0; });
}

std::vector<std::shared_ptr<NSObject>> UIControl::allTargets() const {
  std::vector<std::shared_ptr<NSObject>> targets;
  bool nullListed = false;
  for (const auto& r : registrations_) {
    if (!r.hasTarget) {
      // One null entry stands for all registrations without a target, however many there are. Dead
      // targets are left out.
      if (!nullListed) targets.push_back(nullptr);
      nullListed = true;
      continue;
    }
    auto target = r.target.lock();
    if (target && std::find(targets.begin(), targets.end(), target) == targets.end()) {
      targets.push_back(target);
    }
  }
  return targets;
}

UIControlEvents UIControl::allControlEvents() const {
  UIControlEvents events = 0;
  for (const auto& r : registrations_) {
    // A registration without a target still counts, since its action goes to the responder chain;
    // one whose target has died does not.
    if (!r.hasTarget || !r.target.expired()) events |= r.events;
  }
  for (const auto& b : blocks_) events |= b.events;
  return events;
}

std::vector<std::string> UIControl::actionsForTarget(const std::shared_ptr<NSObject>& target,
                                                     UIControlEvents event) const {
  std::vector<std::string> names;
  for (const auto& r : registrations_) {
    bool sameTarget = r.hasTarget ? (target && r.target.lock() == target) : !target;
    if (sameTarget && (r.events & event)) names.push_back(r.action.name());
  }
  return names;
}

void UIControl::addAction(const std::shared_ptr<UIAction>& action, UIControlEvents events) {
  if (!action || events == 0) return;
  for (auto& b : blocks_) {
    if (b.action == action) {
      b.events |= events;
      return;
    }
  }
  blocks_.push_back({action, events});
}

void UIControl::removeAction(const std::shared_ptr<UIAction>& action, UIControlEvents events) {
  for (auto& b : blocks_) {
    // Null is no wildcard here, unlike in removeTarget: addAction never stores a null action, so
    // nothing matches it.
    if (b.action == action) b.events &= ~events;
  }
  std::erase_if(blocks_, [](const BlockRegistration& b) { return b.events == 0; });
}

void UIControl::sendActionsForControlEvents(UIControlEvents events) {
  // Holds the control for the whole send, since a handler may release its last other owner.
  auto self = sharedAs<UIControl>();
  // Copies: an action may register or remove others while it runs.
  auto registrations = registrations_;
  for (const auto& r : registrations) {
    // One shared bit is enough, and the entry fires once per call: a registration for both
    // touch-down and touch-down-repeat runs once when both are sent together.
    if (!(r.events & events)) continue;
    auto target = r.target.lock();
    // A target that has died must not turn into a null target, which would send its action up the
    // responder chain.
    if (r.hasTarget && !target) continue;
    sendAction(r.action, target, currentEvent_);
  }
  // Copied after the targets have run, so a block that a target's action adds or removes already
  // counts in this send. Changes to the target registrations themselves wait for the next one.
  auto blocks = blocks_;
  for (const auto& b : blocks) {
    if (b.events & events) b.action->performWithSender(self);
  }
}

void UIControl::sendAction(const Selector& action, const std::shared_ptr<NSObject>& target,
                           const std::shared_ptr<UIEvent>&) {
  if (target) {
    action.perform(*target, shared_from_this());
    return;
  }
  sendToResponderChain(action);
}

void UIControl::sendToResponderChain(const Selector& action) {
  auto sender = shared_from_this();
  // The search starts at the control itself and ends at the first responder whose perform returns
  // true. If none does, the action is dropped silently.
  for (std::shared_ptr<UIResponder> responder = std::static_pointer_cast<UIResponder>(sender);
       responder; responder = responder->nextResponder()) {
    if (action.perform(*responder, sender)) return;
  }
}

// --- state ---------------------------------------------------------------------------------------

void UIControl::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Cleared directly rather than through setHighlighted, so that stateDidChange runs once, with
  // both changes in place.
  if (!enabled) highlighted_ = false;
  stateDidChange();
}

void UIControl::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  stateDidChange();
}

void UIControl::setHighlighted(bool highlighted) {
  if (highlighted_ == highlighted) return;
  highlighted_ = highlighted;
  stateDidChange();
}

UIControlState UIControl::state() const {
  UIControlState state = UIControlStateNormal;
  if (highlighted_) state |= UIControlStateHighlighted;
  if (!enabled_) state |= UIControlStateDisabled;
  if (selected_) state |= UIControlStateSelected;
  return state;
}

// --- tracking ------------------------------------------------------------------------------------

bool UIControl::beginTrackingWithTouch(const std::shared_ptr<UITouch>&,
                                       const std::shared_ptr<UIEvent>&) {
  // The result is kept in tracking_. Once it is false, the continue, end and cancel hooks are
  // skipped for this touch, while highlighting and control events go on.
  return true;
}

bool UIControl::continueTrackingWithTouch(const std::shared_ptr<UITouch>&,
                                          const std::shared_ptr<UIEvent>&) {
  return true;
}

void UIControl::endTrackingWithTouch(const std::shared_ptr<UITouch>&,
                                     const std::shared_ptr<UIEvent>&) {}

void UIControl::cancelTrackingWithEvent(const std::shared_ptr<UIEvent>&) {}

void UIControl::touchUpInsideCompleted(const std::shared_ptr<UITouch>&,
                                       const std::shared_ptr<UIEvent>&) {}

std::shared_ptr<UIView> UIControl::hitTest(CGPoint point, const std::shared_ptr<UIEvent>& event) {
  // Returns before the subviews are searched, so controls nested in a disabled one get no touches
  // either.
  if (!enabled_) return nullptr;
  auto hit = UIView::hitTest(point, event);
  // The control's own parts (its label, image, track) do not take touches from it.
  if (hit && hit.get() != this && !std::dynamic_pointer_cast<UIControl>(hit)) {
    return sharedAs<UIView>();
  }
  return hit;
}

bool UIControl::touchIsInside(const std::shared_ptr<UITouch>& touch) const {
  return pointInside(touch->locationInView(this), nullptr);
}

void UIControl::touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
  if (touches.empty() || !enabled_) return;
  // Handlers run from here may drop the last owner of the control, and members are still used
  // after they return. The other touch methods hold it for the same reason.
  auto keep = shared_from_this();
  const auto& touch = touches.front();
  // sendActionsForControlEvents passes this event on to sendAction. It is cleared at the end so
  // that the control does not hold on to the event between touches.
  currentEvent_ = event;
  touchInside_ = true;
  tracking_ = beginTrackingWithTouch(touch, event);
  setHighlighted(true);
  UIControlEvents events = UIControlEventTouchDown;
  if (touch->tapCount() > 1) events |= UIControlEventTouchDownRepeat;
  sendActionsForControlEvents(events);
  currentEvent_.reset();
}

void UIControl::touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
  if (touches.empty() || !enabled_) return;
  auto keep = shared_from_this();
  const auto& touch = touches.front();
  currentEvent_ = event;
  bool wasInside = touchInside_;
  touchInside_ = touchIsInside(touch);
  if (tracking_) tracking_ = continueTrackingWithTouch(touch, event);
  setHighlighted(touchInside_);
  // A move sends one drag event for where the touch is now, plus enter or exit when it crossed the
  // edge. Going from inside to outside sends drag-outside and drag-exit in one call.
  UIControlEvents events =
      touchInside_ ? UIControlEventTouchDragInside : UIControlEventTouchDragOutside;
  if (wasInside != touchInside_) {
    events |= touchInside_ ? UIControlEventTouchDragEnter : UIControlEventTouchDragExit;
  }
  sendActionsForControlEvents(events);
  currentEvent_.reset();
}

void UIControl::touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
  if (touches.empty() || !enabled_) return;
  auto keep = shared_from_this();
  const auto& touch = touches.front();
  currentEvent_ = event;
  touchInside_ = touchIsInside(touch);
  if (tracking_) endTrackingWithTouch(touch, event);
  // Tracking and highlight are cleared before the events go out, so handlers see the control
  // already released.
  tracking_ = false;
  setHighlighted(false);
  if (touchInside_) {
    sendActionsForControlEvents(UIControlEventTouchUpInside);
    // Runs after the touch-up-inside handlers; UIButton uses it to open its menu or send its
    // primary action.
    touchUpInsideCompleted(touch, event);
  } else {
    sendActionsForControlEvents(UIControlEventTouchUpOutside);
  }
  touchInside_ = false;
  currentEvent_.reset();
}

void UIControl::touchesCancelled(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) {
  // There is no enabled check here, unlike in the other touch methods, so a control disabled in
  // the middle of a touch still resets its flags and sends the cancel event.
  if (touches.empty()) return;
  auto keep = shared_from_this();
  currentEvent_ = event;
  if (tracking_) cancelTrackingWithEvent(event);
  tracking_ = false;
  touchInside_ = false;
  setHighlighted(false);
  sendActionsForControlEvents(UIControlEventTouchCancel);
  currentEvent_.reset();
}

}  // namespace platform
