#pragma once

#include <memory>

#include "platform/foundation/NSObject.hpp"
#include "platform/quartz/CGGeometry.hpp"

namespace platform {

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
};

}  // namespace platform
