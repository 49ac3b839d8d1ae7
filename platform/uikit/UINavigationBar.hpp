#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/UIButton.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UINavigationItem.hpp"
#include "platform/uikit/UIView.hpp"

namespace platform {

// The bar along the top of a navigation controller: the top screen's title, centred, its bar
// button items (left items after the back button, right items from the right edge inwards) and
// the back button to the screen beneath, a chevron with that screen's back title.
//
// The bar is `kContentHeight` points high below the top safe area, which it covers too (its
// background reaches the screen's top edge); a hairline marks its bottom edge. Buttons are drawn
// in the bar's tintColor; an item with an image shows the image alone (a template in the tint
// colour, any other in its own colours). A tap on the back button calls the back handler (the
// navigation controller pops); a tap on a bar button item sends the item's action. Main thread
// only.
class UINavigationBar : public UIView {
 public:
  // The height of the part that holds the title and buttons, below any top safe area.
  static constexpr double kContentHeight = 44;

  static std::shared_ptr<UINavigationBar> make(const CGRect& frame = CGRectZero);
  explicit UINavigationBar(const CGRect& frame = CGRectZero) : UIView(frame) {}

  // What the bar shows: `item`'s title (`fallbackTitle` when the item has none) and bar buttons,
  // and a back button when `backTitle` is present (empty: the chevron alone).
  void showItem(const std::shared_ptr<UINavigationItem>& item, const std::string& fallbackTitle,
                const std::optional<std::string>& backTitle);
  void setBackHandler(std::function<void()> handler) { backHandler_ = std::move(handler); }

  const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
  // The back button; hidden while there is no screen to go back to.
  const std::shared_ptr<UIButton>& backButton() const { return backButton_; }
  // The buttons of the left and right bar button items, in the items' order.
  const std::vector<std::shared_ptr<UIButton>>& leftItemButtons() const { return leftButtons_; }
  const std::vector<std::shared_ptr<UIButton>>& rightItemButtons() const { return rightButtons_; }

  void layoutSubviews() override;
  void drawRect(const CGRect& rect) override;

 protected:
  void initialize() override;

 private:
  std::vector<std::shared_ptr<UIButton>> makeItemButtons(
      const std::vector<std::shared_ptr<UIBarButtonItem>>& items);

  std::shared_ptr<UILabel> titleLabel_;
  std::shared_ptr<UIButton> backButton_;
  std::vector<std::shared_ptr<UIButton>> leftButtons_;
  std::vector<std::shared_ptr<UIButton>> rightButtons_;
  std::function<void()> backHandler_;
};

}  // namespace platform
