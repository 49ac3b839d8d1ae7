/*
 * Keeps a scene's window list free of duplicates and reports a key window only while that window
 * is still in the list.
 */
#include "platform/uikit/UIWindowScene.hpp"

#include <algorithm>

#include "platform/uikit/UIWindow.hpp"

namespace platform {

std::shared_ptr<UIWindow> UIWindowScene::keyWindow() const {
  auto key = keyWindow_.lock();
  if (!key || std::find(windows_.begin(), windows_.end(), key) == windows_.end()) return nullptr;
  return key;
}

void UIWindowScene::attach(const std::shared_ptr<UIWindow>& window) {
  if (std::find(windows_.begin(), windows_.end(), window) == windows_.end()) {
    windows_.push_back(window);
  }
}

void UIWindowScene::detach(const UIWindow* window) {
  // A detached window can outlive this scene's reference, so without the reset it would be key
  // again on rejoining.
  if (keyWindow_.lock().get() == window) keyWindow_.reset();
  windows_.erase(std::remove_if(windows_.begin(), windows_.end(),
                                [window](const auto& w) { return w.get() == window; }),
                 windows_.end());
}

}  // namespace platform
