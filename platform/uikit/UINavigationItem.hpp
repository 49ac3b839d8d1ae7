#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSObject.hpp"
#include "platform/uikit/UIBarButtonItem.hpp"

namespace platform {

// What the back button to the previous screen shows (raw values as the platform's): the previous
// title (or "Back" when it does not fit), always "Back", or the arrow alone.
enum class UINavigationItemBackButtonDisplayMode : long { Default = 0, Generic = 1, Minimal = 2 };

// What a navigation bar shows while a controller is on top: title and bar buttons. Every change
// is told to the change handler, which the navigation controller showing the item sets, so that
// its bar follows.
class UINavigationItem : public NSObject {
 public:
  static std::shared_ptr<UINavigationItem> make() {
    return std::shared_ptr<UINavigationItem>(new UINavigationItem());
  }

  const std::string& title() const { return title_; }
  void setTitle(std::string title) {
    title_ = std::move(title);
    changed();
  }
  // How the back button shown on the screen above this one looks.
  UINavigationItemBackButtonDisplayMode backButtonDisplayMode() const { return backMode_; }
  void setBackButtonDisplayMode(UINavigationItemBackButtonDisplayMode mode) {
    backMode_ = mode;
    changed();
  }
  // The title the back button on the screen above shows in the default mode instead of this
  // item's title (absent: the title).
  const std::optional<std::string>& backButtonTitle() const { return backTitle_; }
  void setBackButtonTitle(std::optional<std::string> title) {
    backTitle_ = std::move(title);
    changed();
  }
  std::shared_ptr<UIBarButtonItem> leftBarButtonItem() const {
    return left_.empty() ? nullptr : left_.front();
  }
  void setLeftBarButtonItem(const std::shared_ptr<UIBarButtonItem>& item) {
    left_.clear();
    if (item) left_.push_back(item);
    changed();
  }
  std::shared_ptr<UIBarButtonItem> rightBarButtonItem() const {
    return right_.empty() ? nullptr : right_.front();
  }
  void setRightBarButtonItem(const std::shared_ptr<UIBarButtonItem>& item) {
    right_.clear();
    if (item) right_.push_back(item);
    changed();
  }
  const std::vector<std::shared_ptr<UIBarButtonItem>>& leftBarButtonItems() const { return left_; }
  void setLeftBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items) {
    left_ = std::move(items);
    changed();
  }
  const std::vector<std::shared_ptr<UIBarButtonItem>>& rightBarButtonItems() const {
    return right_;
  }
  void setRightBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items) {
    right_ = std::move(items);
    changed();
  }

  // Called after every change (one handler: the navigation controller showing the item).
  void setChangeHandler(std::function<void()> handler) { changeHandler_ = std::move(handler); }

 private:
  UINavigationItem() = default;
  void changed() const {
    if (changeHandler_) changeHandler_();
  }

  std::string title_;
  UINavigationItemBackButtonDisplayMode backMode_ = UINavigationItemBackButtonDisplayMode::Default;
  std::vector<std::shared_ptr<UIBarButtonItem>> left_;
  std::vector<std::shared_ptr<UIBarButtonItem>> right_;
  std::optional<std::string> backTitle_;
  std::function<void()> changeHandler_;
};

}  // namespace platform
