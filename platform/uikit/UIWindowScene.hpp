#pragma once

#include <memory>
#include <vector>

#include "platform/uikit/UIScene.hpp"
#include "platform/uikit/UIScreen.hpp"

namespace platform {

class UIWindow;

// A scene that shows windows. It owns its windows (in the order they joined) and remembers which
// one is key. Main thread only.
class UIWindowScene : public UIScene {
 public:
  static std::shared_ptr<UIWindowScene> make() {
    return std::shared_ptr<UIWindowScene>(new UIWindowScene());
  }

  const std::vector<std::shared_ptr<UIWindow>>& windows() const { return windows_; }
  // The scene's key window: the window of this scene made key last, while it is still here.
  std::shared_ptr<UIWindow> keyWindow() const;
  std::shared_ptr<UIScreen> screen() const { return UIScreen::mainScreen(); }

 private:
  friend class UIWindow;
  UIWindowScene() = default;

  void attach(const std::shared_ptr<UIWindow>& window);
  void detach(const UIWindow* window);
  void setKeyWindow(const std::shared_ptr<UIWindow>& window) { keyWindow_ = window; }

  std::vector<std::shared_ptr<UIWindow>> windows_;
  std::weak_ptr<UIWindow> keyWindow_;
};

}  // namespace platform
