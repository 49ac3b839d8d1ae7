#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/Selector.hpp"
#include "platform/uikit/UIView.hpp"

namespace platform {

class UIAction;

// Control events, a bit mask (raw values as the platform's).
using UIControlEvents = std::uint64_t;
inline constexpr UIControlEvents UIControlEventTouchDown = 1 << 0;
inline constexpr UIControlEvents UIControlEventTouchDownRepeat = 1 << 1;
inline constexpr UIControlEvents UIControlEventTouchDragInside = 1 << 2;
inline constexpr UIControlEvents UIControlEventTouchDragOutside = 1 << 3;
inline constexpr UIControlEvents UIControlEventTouchDragEnter = 1 << 4;
inline constexpr UIControlEvents UIControlEventTouchDragExit = 1 << 5;
inline constexpr UIControlEvents UIControlEventTouchUpInside = 1 << 6;
inline constexpr UIControlEvents UIControlEventTouchUpOutside = 1 << 7;
inline constexpr UIControlEvents UIControlEventTouchCancel = 1 << 8;
inline constexpr UIControlEvents UIControlEventValueChanged = 1 << 12;
inline constexpr UIControlEvents UIControlEventPrimaryActionTriggered = 1 << 13;
inline constexpr UIControlEvents UIControlEventMenuActionTriggered = 1 << 14;
inline constexpr UIControlEvents UIControlEventEditingDidBegin = 1 << 16;
inline constexpr UIControlEvents UIControlEventEditingChanged = 1 << 17;
inline constexpr UIControlEvents UIControlEventEditingDidEnd = 1 << 18;
inline constexpr UIControlEvents UIControlEventEditingDidEndOnExit = 1 << 19;
inline constexpr UIControlEvents UIControlEventAllTouchEvents = 0x00000FFF;
inline constexpr UIControlEvents UIControlEventAllEditingEvents = 0x000F0000;
inline constexpr UIControlEvents UIControlEventApplicationReserved = 0x0F000000;
inline constexpr UIControlEvents UIControlEventSystemReserved = 0xF0000000;
inline constexpr UIControlEvents UIControlEventAllEvents = 0xFFFFFFFF;

// Control states, a bit mask (raw values as the platform's).
using UIControlState = std::uint64_t;
inline constexpr UIControlState UIControlStateNormal = 0;
inline constexpr UIControlState UIControlStateHighlighted = 1 << 0;
inline constexpr UIControlState UIControlStateDisabled = 1 << 1;
inline constexpr UIControlState UIControlStateSelected = 1 << 2;
inline constexpr UIControlState UIControlStateFocused = 1 << 3;

// A view that turns touches into control events and sends each event's actions.
//
// Targets and actions: addTarget registers (target, action) for a set of events. Targets are held
// weakly, as on the platform (a control is commonly its own target); a target that has gone away
// is skipped. A null target sends the action up the responder chain from the control, to the
// first object that responds to it. Blocks (UIAction) may be registered as well. A registration
// is kept once per (target, action): registering it again adds its events.
//
// Touches: a touch that begins in an enabled control highlights it and sends touch-down; moving
// reports drags inside or outside (the highlight follows the finger); lifting it inside the bounds
// sends touch-up-inside, then whatever the subclass adds (a button's primary action, a switch's
// value change, ...); lifting it outside sends touch-up-outside. A disabled control lets touches
// pass to the view beneath (hit-testing skips it).
//
// Every event is sent through sendActionsForControlEvents, which subclasses may override to see
// or change what is sent. Main thread only.
class UIControl : public UIView {
 public:
  static std::shared_ptr<UIControl> make(const CGRect& frame = CGRectZero);
  explicit UIControl(const CGRect& frame = CGRectZero) : UIView(frame) {}

  // --- targets and actions -------------------------------------------------------------------
  void addTarget(const std::shared_ptr<NSObject>& target, const Selector& action,
                 UIControlEvents events);
  // Removes `events` from the registrations of `target` (null: every target) for `action` (an
  // empty selector: every action); a registration left with no event goes.
  void removeTarget(const std::shared_ptr<NSObject>& target, const Selector& action,
                    UIControlEvents events);
  // The distinct targets still alive, in registration order; a registration without target
  // appears as one null entry (the platform's NSNull).
  std::vector<std::shared_ptr<NSObject>> allTargets() const;
  // The events registered for any target or action (blocks included).
  UIControlEvents allControlEvents() const;
  // Names of the actions registered for `target` (null: the target-less ones) and `event`.
  std::vector<std::string> actionsForTarget(const std::shared_ptr<NSObject>& target,
                                            UIControlEvents event) const;
  // Block actions: `action` runs with the control as its sender for `events`.
  void addAction(const std::shared_ptr<UIAction>& action, UIControlEvents events);
  void removeAction(const std::shared_ptr<UIAction>& action, UIControlEvents events);

  // Sends the actions of every registration that shares an event with `events`, in registration
  // order (block actions after target actions).
  virtual void sendActionsForControlEvents(UIControlEvents events);
  // Sends one action: to `target`, or up the responder chain from the control when it is null.
  virtual void sendAction(const Selector& action, const std::shared_ptr<NSObject>& target,
                          const std::shared_ptr<UIEvent>& event);

  // --- state ---------------------------------------------------------------------------------
  bool isEnabled() const { return enabled_; }
  virtual void setEnabled(bool enabled);
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted);
  bool isTracking() const { return tracking_; }
  bool isTouchInside() const { return touchInside_; }
  // Normal, or the highlighted, disabled and selected bits that hold.
  UIControlState state() const;

  // --- tracking, for subclasses ---------------------------------------------------------------
  // A touch began in the control; false stops tracking it.
  virtual bool beginTrackingWithTouch(const std::shared_ptr<UITouch>& touch,
                                      const std::shared_ptr<UIEvent>& event);
  virtual bool continueTrackingWithTouch(const std::shared_ptr<UITouch>& touch,
                                         const std::shared_ptr<UIEvent>& event);
  virtual void endTrackingWithTouch(const std::shared_ptr<UITouch>& touch,
                                    const std::shared_ptr<UIEvent>& event);
  virtual void cancelTrackingWithEvent(const std::shared_ptr<UIEvent>& event);
  // What a touch lifted inside the control sends after touch-up-inside (the base: nothing).
  // Buttons add their primary action, switches and segmented controls their value change.
  virtual void touchUpInsideCompleted(const std::shared_ptr<UITouch>& touch,
                                      const std::shared_ptr<UIEvent>& event);

  std::shared_ptr<UIView> hitTest(CGPoint point, const std::shared_ptr<UIEvent>& event) override;
  void touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;
  void touchesCancelled(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event) override;

 protected:
  // Called when enabled, selected or highlighted changes (subclasses restyle).
  virtual void stateDidChange() {}

 private:
  struct Registration {
    std::weak_ptr<NSObject> target;
    bool hasTarget = false;
    Selector action;
    UIControlEvents events = 0;
  };
  struct BlockRegistration {
    std::shared_ptr<UIAction> action;
    UIControlEvents events = 0;
  };

  bool touchIsInside(const std::shared_ptr<UITouch>& touch) const;
  void sendToResponderChain(const Selector& action);

  std::vector<Registration> registrations_;
  std::vector<BlockRegistration> blocks_;
  std::shared_ptr<UIEvent> currentEvent_;
  bool enabled_ = true;
  bool selected_ = false;
  bool highlighted_ = false;
  bool tracking_ = false;
  bool touchInside_ = false;
};

}  // namespace platform
