#include "platform/uikit/UITabBar.hpp"

#include <algorithm>

#include "platform/quartz/CGContext.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIGraphics.hpp"

namespace platform {

void UITabBarButton::initialize() {
  UIControl::initialize();
  titleLabel_ = UILabel::make();
  titleLabel_->setFont(UIFont::systemFontOfSize(10));
  titleLabel_->setTextAlignment(NSTextAlignment::Center);
  imageView_ = UIImageView::make();
  imageView_->setContentMode(UIViewContentMode::Center);
  addSubview(imageView_);
  addSubview(titleLabel_);
}

void UITabBarButton::layoutSubviews() {
  UIControl::layoutSubviews();
  // The title sits in the lower part of the button, where the platform puts it under the icon.
  CGRect b = bounds();
  titleLabel_->setFrame({0, b.size.height - 18, b.size.width, 14});
  // The image fills the part above the title, centred at its own size.
  imageView_->setFrame({0, 2, b.size.width, std::max(0.0, b.size.height - 20)});
}

void UITabBarButton::touchUpInsideCompleted(const std::shared_ptr<UITouch>& touch,
                                            const std::shared_ptr<UIEvent>& event) {
  UIControl::touchUpInsideCompleted(touch, event);
  // Runs a copy, because the tap may lead to setTabTitles, which drops this button and its closure
  // with it.
  if (auto tap = onTap_) tap();
}

std::shared_ptr<UITabBar> UITabBar::make(const CGRect& frame) { return create<UITabBar>(frame); }

void UITabBar::initialize() {
  UIView::initialize();
  setBackgroundColor(UIColor::colorWithWhite(0.97, 1));
}

void UITabBar::setTintColor(std::optional<UIColor> color) {
  UIView::setTintColor(std::move(color));
  restyle();
}

void UITabBar::setItems(const std::vector<std::shared_ptr<UITabBarItem>>& items) {
  for (const auto& button : buttons_) button->removeFromSuperview();
  buttons_.clear();
  std::weak_ptr<UITabBar> weakBar = sharedAs<UITabBar>();
  for (std::size_t i = 0; i < items.size(); ++i) {
    auto button = create<UITabBarButton>();
    button->item_ = items[i] ? items[i] : UITabBarItem::make();
    button->titleLabel()->setText(button->item_->title());
    button->onTap_ = [weakBar, i] {
      auto bar = weakBar.lock();
      if (bar && bar->tapHandler_) bar->tapHandler_(i);
    };
    // Tabs go beneath whatever else the bar holds (an indicator a controller placed on top).
    insertSubviewAtIndex(button, i);
    buttons_.push_back(button);
  }
  restyle();
  setNeedsLayout();
}

void UITabBar::setSelectedTab(std::size_t index) {
  selected_ = index;
  restyle();
}

void UITabBar::restyle() {
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const auto& button = buttons_[i];
    bool selected = i == selected_;
    button->setSelected(selected);
    // The selected tab inherits the bar's tint; the others are grey, images included.
    button->setTintColor(selected ? std::nullopt : std::optional(UIColor::systemGrayColor()));
    button->titleLabel()->setTextColor(button->tintColor());
    button->imageView()->setImage(selected ? button->item_->selectedImage()
                                           : button->item_->image());
  }
}

void UITabBar::layoutSubviews() {
  UIView::layoutSubviews();
  if (buttons_.empty()) return;
  double width = bounds().size.width / static_cast<double>(buttons_.size());
  // Tabs run from the leading edge: right to left, the first tab is the rightmost.
  const bool mirrored =
      effectiveUserInterfaceLayoutDirection() == UIUserInterfaceLayoutDirection::RightToLeft;
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const std::size_t slot = mirrored ? buttons_.size() - 1 - i : i;
    buttons_[i]->setFrame({width * static_cast<double>(slot), 1, width, kContentHeight - 1});
  }
}

void UITabBar::drawRect(const CGRect& rect) {
  UIView::drawRect(rect);
  // The hairline along the top edge that separates the bar from the content.
  if (auto* context = UIGraphicsGetCurrentContext()) {
    context->setFillColor(UIColor::separatorColor().CGColor());
    context->fillRect({0, 0, bounds().size.width, 0.5});
  }
}

}  // namespace platform
