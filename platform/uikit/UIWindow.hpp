#pragma once

#include <memory>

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

  std::shared_ptr<UIWindow> window() const override;
  std::shared_ptr<UIResponder> nextResponder() const override;
  void layoutSubviews() override;

 protected:
  void initialize() override;

 private:
  std::shared_ptr<UIViewController> root_;
  std::weak_ptr<UIWindowScene> scene_;
};

}  // namespace platform
