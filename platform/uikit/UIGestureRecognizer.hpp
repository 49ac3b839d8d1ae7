#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/foundation/NSObject.hpp"
#include "platform/foundation/Selector.hpp"
#include "platform/quartz/CGGeometry.hpp"
#include "platform/uikit/UIResponder.hpp"

namespace platform {

class UIEvent;
class UITouch;
class UIView;

// Where a recogniser is in telling its gesture (raw values as the platform's). A discrete
// gesture goes from possible to ended (recognised) or failed; a continuous one through began,
// changed (any number of times) and ended or cancelled. Recognized is the platform's other name
// for Ended.
enum class UIGestureRecognizerState : long {
  Possible = 0,
  Began = 1,
  Changed = 2,
  Ended = 3,
  Cancelled = 4,
  Failed = 5,
  Recognized = Ended,
};

// Turns the touches of a view (and of the views inside it) into a gesture, and sends its targets
// their actions at each step of the gesture.
//
// The window hands every touch to the recognisers of the view it began in and of that view's
// superviews before the view itself sees it (UIWindow::sendEvent). Once a recogniser that cancels
// touches in its view (the default) has recognised its gesture, the view gets touchesCancelled
// and no further touches of that sequence. At the end of the touch sequence the recogniser goes
// back to possible. The view owns its recognisers; a recogniser refers to its view weakly and to
// its targets weakly. Main thread only.
class UIGestureRecognizer : public NSObject {
 public:
  ~UIGestureRecognizer() override = default;

  // The platform's addTarget:action: (the action is sent the recogniser as sender).
  void addTarget(const std::shared_ptr<NSObject>& target, Selector action);
  void removeTarget(const std::shared_ptr<NSObject>& target);

  UIGestureRecognizerState state() const { return state_; }
  std::shared_ptr<UIView> view() const { return view_.lock(); }
  bool isEnabled() const { return enabled_; }
  // A disabled recogniser takes no touches; disabling it in the middle of a gesture cancels it.
  void setEnabled(bool enabled);
  bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
  void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }
  // Whether the recogniser has recognised its gesture in the present touch sequence (the view
  // loses the touches then).
  bool hasRecognized() const;

  // Where the gesture is (its centroid: the one finger of this stand-in), in `view`'s coordinates
  // (null: the window's).
  virtual CGPoint locationInView(const UIView* view) const;

  // --- what the window and the view call ------------------------------------------------------
  virtual void touchesBegan(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event);
  virtual void touchesMoved(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event);
  virtual void touchesEnded(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event);
  virtual void touchesCancelled(const UITouchSet& touches, const std::shared_ptr<UIEvent>& event);
  // The touch sequence is over: back to possible, ready for the next one.
  virtual void reset();
  // The view that adds or removes the recogniser sets it.
  void setView(const std::weak_ptr<UIView>& view) { view_ = view; }

 protected:
  UIGestureRecognizer() = default;
  // Moves to `state` and sends the actions for the states that the platform reports (began,
  // changed, ended, cancelled).
  void setState(UIGestureRecognizerState state);
  // Whether a continuous gesture is under way (began or changed): ending or cancelling it is what
  // is left.
  bool isContinuing() const;
  // The touch the recogniser follows (the first of the sequence).
  const std::shared_ptr<UITouch>& trackedTouch() const { return touch_; }
  void setTrackedTouch(std::shared_ptr<UITouch> touch) { touch_ = std::move(touch); }

 private:
  struct Target {
    std::weak_ptr<NSObject> object;
    Selector action;
  };
  void sendActions();

  std::vector<Target> targets_;
  std::weak_ptr<UIView> view_;
  std::shared_ptr<UITouch> touch_;
  UIGestureRecognizerState state_ = UIGestureRecognizerState::Possible;
  bool enabled_ = true;
  bool cancelsTouchesInView_ = true;
};

}  // namespace platform
