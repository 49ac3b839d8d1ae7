/*
 * Creates touches and updates their state, converting the stored window location to a view's
 * coordinates on each request.
 */
#include "platform/uikit/UITouch.hpp"

#include "platform/uikit/UIWindow.hpp"

namespace platform {

std::shared_ptr<UITouch> UITouch::make(const std::shared_ptr<UIWindow>& window,
                                       const std::shared_ptr<UIView>& view,
                                       CGPoint locationInWindow, double timestamp) {
  auto touch = std::shared_ptr<UITouch>(new UITouch());
  touch->window_ = window;
  touch->view_ = view;
  touch->location_ = locationInWindow;
  touch->timestamp_ = timestamp;
  return touch;
}

// Subtracts the view's origin in window coordinates: (100, 200) in a view whose origin is at (30,
// 150) gives (70, 50). The point comes back unchanged for a null view, for the window itself, or
// once the weakly held window is gone.
CGPoint UITouch::inView(CGPoint windowPoint, const UIView* view) const {
  auto window = window_.lock();
  if (!view || !window || view == window.get()) return windowPoint;
  // Window coordinates are those of the root of the window's tree.
  CGPoint origin = view->convertPointToView({0, 0}, nullptr);
  return {windowPoint.x - origin.x, windowPoint.y - origin.y};
}

CGPoint UITouch::locationInView(const UIView* view) const { return inView(location_, view); }

void UITouch::update(UITouchPhase phase, CGPoint locationInWindow, double timestamp) {
  location_ = locationInWindow;
  phase_ = phase;
  timestamp_ = timestamp;
}

}  // namespace platform
