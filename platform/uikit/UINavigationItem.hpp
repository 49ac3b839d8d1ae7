#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSObject.hpp"
#include "platform/uikit/UIBarButtonItem.hpp"

namespace platform {

// What the back button to the previous screen shows (raw values as the platform's): the previous
// title (or "Back" when it does not fit), always "Back", or the arrow alone.
enum class UINavigationItemBackButtonDisplayMode : long { Default = 0, Generic = 1, Minimal = 2 };

// What a navigation bar shows while a controller is on top: title and bar buttons.
class UINavigationItem : public NSObject {
 public:
  static std::shared_ptr<UINavigationItem> make() {
    return std::shared_ptr<UINavigationItem>(new UINavigationItem());
  }

  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }
  // How the back button shown on the screen above this one looks.
  UINavigationItemBackButtonDisplayMode backButtonDisplayMode() const { return backMode_; }
  void setBackButtonDisplayMode(UINavigationItemBackButtonDisplayMode mode) { backMode_ = mode; }
  std::shared_ptr<UIBarButtonItem> leftBarButtonItem() const {
    return left_.empty() ? nullptr : left_.front();
  }
  void setLeftBarButtonItem(const std::shared_ptr<UIBarButtonItem>& item) {
    left_.clear();
    if (item) left_.push_back(item);
  }
  std::shared_ptr<UIBarButtonItem> rightBarButtonItem() const {
    return right_.empty() ? nullptr : right_.front();
  }
  void setRightBarButtonItem(const std::shared_ptr<UIBarButtonItem>& item) {
    right_.clear();
    if (item) right_.push_back(item);
  }
  const std::vector<std::shared_ptr<UIBarButtonItem>>& leftBarButtonItems() const { return left_; }
  void setLeftBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items) {
    left_ = std::move(items);
  }
  const std::vector<std::shared_ptr<UIBarButtonItem>>& rightBarButtonItems() const {
    return right_;
  }
  void setRightBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items) {
    right_ = std::move(items);
  }

 private:
  UINavigationItem() = default;

  std::string title_;
  UINavigationItemBackButtonDisplayMode backMode_ = UINavigationItemBackButtonDisplayMode::Default;
  std::vector<std::shared_ptr<UIBarButtonItem>> left_;
  std::vector<std::shared_ptr<UIBarButtonItem>> right_;
};

}  // namespace platform
