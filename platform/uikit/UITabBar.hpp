#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/uikit/UIControl.hpp"
#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UITabBarItem.hpp"

namespace platform {

// One tab's button in a tab bar: a control showing the tab's image (at its own size, centred in
// the upper part) above its title, both tinted while selected.
class UITabBarButton : public UIControl {
 public:
  explicit UITabBarButton(const CGRect& frame = CGRectZero) : UIControl(frame) {}

  const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<UIImageView>& imageView() const { return imageView_; }
  void layoutSubviews() override;
  void touchUpInsideCompleted(const std::shared_ptr<UITouch>& touch,
                              const std::shared_ptr<UIEvent>& event) override;

 protected:
  void initialize() override;

 private:
  friend class UITabBar;
  std::function<void()> onTap_;
  std::shared_ptr<UITabBarItem> item_;
  std::shared_ptr<UILabel> titleLabel_;
  std::shared_ptr<UIImageView> imageView_;
};

// The bar along the bottom of a tab bar controller: one button per tab, side by side across its
// width, each `kContentHeight` - 1 points high starting 1 point below the bar's top edge (below
// the hairline); the rest of the bar (the safe area under it) stays empty. The selected tab's
// title and template image are drawn in the bar's tintColor (UIView's, system blue by default),
// the others in grey. A tap on a button is handed to the tab
// bar controller, which decides whether the tab changes. Main thread only.
class UITabBar : public UIView {
 public:
  // The height of the part that holds the buttons, above any bottom safe area.
  static constexpr double kContentHeight = 49;

  static std::shared_ptr<UITabBar> make(const CGRect& frame = CGRectZero);
  explicit UITabBar(const CGRect& frame = CGRectZero) : UIView(frame) {}

  // The colour of the selected tab is the bar's tintColor.
  void setTintColor(std::optional<UIColor> color) override;

  // The tab buttons, in order (the other subviews of the bar are not tabs).
  const std::vector<std::shared_ptr<UITabBarButton>>& tabButtons() const { return buttons_; }

  // For the tab bar controller: one button per item, the selected one, and who hears taps.
  void setItems(const std::vector<std::shared_ptr<UITabBarItem>>& items);
  void setSelectedTab(std::size_t index);
  void setTapHandler(std::function<void(std::size_t index)> handler) {
    tapHandler_ = std::move(handler);
  }

  void layoutSubviews() override;
  void drawRect(const CGRect& rect) override;

 protected:
  void initialize() override;

 private:
  void restyle();

  std::vector<std::shared_ptr<UITabBarButton>> buttons_;
  std::size_t selected_ = 0;
  std::function<void(std::size_t)> tapHandler_;
};

}  // namespace platform
