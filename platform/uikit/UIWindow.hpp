#pragma once

#include <memory>

#include "platform/uikit/UIEvent.hpp"
#include "platform/uikit/UITouch.hpp"
#include "platform/uikit/UIView.hpp"

namespace platform {

class UIWindowScene;
class UIViewController;

// The top of a view tree, shown in a window scene, holding the root controller.
//
// A window owns its root controller and refers to its scene weakly (the scene owns its windows).
// Windows start hidden. The root controller's view fills the window; it appears (viewWillAppear
// and viewDidAppear, at once) when the window becomes visible with it, or when it is set on a
// visible window, and the previous root disappears. A root set by the previous root's disappearance
// callbacks wins over the one being set. Key status: each scene has at most one key
// window; the application remembers the window made key last. Main thread only.
class UIWindow : public UIView {
 public:
  // A window in `scene` (null: a window in no scene), the size of the main screen.
  static std::shared_ptr<UIWindow> make(const std::shared_ptr<UIWindowScene>& scene = nullptr);
  // A window in no scene with the given frame.
  static std::shared_ptr<UIWindow> make(const CGRect& frame);

  explicit UIWindow(const CGRect& frame) : UIView(frame) {}

  std::shared_ptr<UIViewController> rootViewController() const { return root_; }
  void setRootViewController(const std::shared_ptr<UIViewController>& controller);

  std::shared_ptr<UIWindowScene> windowScene() const { return scene_.lock(); }
  // Moves the window to `scene` (null: out of any scene).
  void setWindowScene(const std::shared_ptr<UIWindowScene>& scene);

  // Shows the window (hidden false) and makes it key.
  void makeKeyAndVisible();
  // Makes the window its scene's key window and the application's key window.
  void makeKeyWindow();
  // Whether the window is its scene's key window (for a window in no scene: the application's).
  bool isKeyWindow() const;
  void setHidden(bool hidden) override;

  // Host and test API: the insets that the system bars and rounded corners take from the window
  // (zero by default); views read their share through safeAreaInsets.
  UIEdgeInsets windowSafeAreaInsets() const { return safeArea_; }
  void setSafeAreaInsets(const UIEdgeInsets& insets);
  // Host and test API: the window rotates or resizes to `size` over `duration` seconds. The root
  // controller hears viewWillTransitionToSize first (and passes it to its children); then the
  // window and the root view take the new size and are laid out inside one animation block,
  // together with what controllers added to the coordinator.
  void transitionToSize(CGSize size, double duration = 0.3);

  // --- events ---------------------------------------------------------------------------------
  // Delivers each touch of `event` to the view it began in, by its phase (touchesBegan, Moved,
  // Ended, Cancelled); a touch that hit no view is dropped. The gesture recognisers of that view
  // and of its superviews get the touch first; once one that cancels touches in its view has
  // recognised its gesture, the view gets touchesCancelled and nothing more of the touch.
  virtual void sendEvent(const std::shared_ptr<UIEvent>& event);

  // Host and test API: a finger on the window's screen, at points in window coordinates. Touch
  // down lays the window out (as the screen would have before showing it), hit-tests it and
  // delivers the new touch; move and up deliver to the same view, wherever the finger is.
  std::shared_ptr<UITouch> touchDownAtPoint(CGPoint point);
  void touchMoveToPoint(const std::shared_ptr<UITouch>& touch, CGPoint point);
  void touchUpAtPoint(const std::shared_ptr<UITouch>& touch, CGPoint point);
  // A tap: touch down and touch up at `point`. Returns the view that received it (absent when the
  // point hits nothing, for example outside the window or on a hidden window).
  std::shared_ptr<UIView> tapAtPoint(CGPoint point);

  std::shared_ptr<UIWindow> window() const override;
  std::shared_ptr<UIResponder> nextResponder() const override;
  void layoutSubviews() override;

 protected:
  void initialize() override;

 private:
  void deliver(const std::shared_ptr<UITouch>& touch, UITouchPhase phase, CGPoint point);

  std::shared_ptr<UIViewController> root_;
  std::weak_ptr<UIWindowScene> scene_;
  UIEdgeInsets safeArea_ = UIEdgeInsetsZero;
};

}  // namespace platform
