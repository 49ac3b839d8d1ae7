#pragma once

#include <memory>
#include <vector>

#include "platform/foundation/NSObject.hpp"
#include "platform/quartz/CGGeometry.hpp"

namespace platform {

class UIGestureRecognizer;
class UIView;
class UIWindow;

// Phases of a touch (raw values as the platform's).
enum class UITouchPhase : int {
  Began = 0,
  Moved = 1,
  Stationary = 2,
  Ended = 3,
  Cancelled = 4,
};

// One finger on the screen, from touch down to touch up. The touch keeps the view it began in
// (found by hit-testing the window) for its whole life, wherever the finger moves; locations are
// kept in window coordinates and converted on request. Made by UIWindow's touch API.
class UITouch : public NSObject {
 public:
  static std::shared_ptr<UITouch> make(const std::shared_ptr<UIWindow>& window,
                                       const std::shared_ptr<UIView>& view,
                                       CGPoint locationInWindow, double timestamp);

  UITouchPhase phase() const { return phase_; }
  // The view the touch began in; absent when the touch hit no view.
  std::shared_ptr<UIView> view() const { return view_.lock(); }
  std::shared_ptr<UIWindow> window() const { return window_.lock(); }
  // Number of taps in quick succession at this place (1 for a single tap).
  int tapCount() const { return tapCount_; }
  // When the touch last changed, in seconds on the monotonic clock (Clock::monotonicNow()).
  double timestamp() const { return timestamp_; }

  // The location in `view`'s coordinates (null: the window's).
  CGPoint locationInView(const UIView* view) const;

  // The recognisers that receive the touch: those of its view and the view's superviews, found
  // when it began (the window sets them).
  const std::vector<std::shared_ptr<UIGestureRecognizer>>& gestureRecognizers() const {
    return recognizers_;
  }
  void setGestureRecognizers(std::vector<std::shared_ptr<UIGestureRecognizer>> recognizers) {
    recognizers_ = std::move(recognizers);
  }
  // Whether a recogniser has taken the touch from its view (which then got touchesCancelled).
  bool isTakenFromView() const { return takenFromView_; }
  void setTakenFromView() { takenFromView_ = true; }

  // Moves the touch (for the window's touch API).
  void update(UITouchPhase phase, CGPoint locationInWindow, double timestamp);
  void setTapCount(int count) { tapCount_ = count; }

 private:
  UITouch() = default;
  CGPoint inView(CGPoint windowPoint, const UIView* view) const;

  std::weak_ptr<UIWindow> window_;
  std::weak_ptr<UIView> view_;
  UITouchPhase phase_ = UITouchPhase::Began;
  CGPoint location_;
  double timestamp_ = 0;
  int tapCount_ = 1;
  std::vector<std::shared_ptr<UIGestureRecognizer>> recognizers_;
  bool takenFromView_ = false;
};

}  // namespace platform
