#include "platform/uikit/UINavigationBar.hpp"

#include <algorithm>

#include "platform/quartz/CGContext.hpp"
#include "platform/uikit/UIAction.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIGraphics.hpp"

namespace platform {

namespace {

constexpr double kMargin = 8;
constexpr double kItemGap = 8;
constexpr double kTitleFontSize = 17;

// The text the platform shows for a system bar button item.
std::string systemItemTitle(UIBarButtonSystemItem item) {
  switch (item) {
    case UIBarButtonSystemItem::Done:
      return "Done";
    case UIBarButtonSystemItem::Cancel:
      return "Cancel";
    case UIBarButtonSystemItem::Edit:
      return "Edit";
    case UIBarButtonSystemItem::Save:
      return "Save";
    case UIBarButtonSystemItem::Add:
      return "+";
    case UIBarButtonSystemItem::Undo:
      return "Undo";
    case UIBarButtonSystemItem::Redo:
      return "Redo";
    case UIBarButtonSystemItem::Close:
      return "Close";
    default:
      return "";
  }
}

CGSize naturalSize(const UIButton& button) { return button.intrinsicContentSize(); }

}  // namespace

std::shared_ptr<UINavigationBar> UINavigationBar::make(const CGRect& frame) {
  return create<UINavigationBar>(frame);
}

void UINavigationBar::initialize() {
  UIView::initialize();
  setBackgroundColor(UIColor::colorWithWhite(0.97, 1));
  titleLabel_ = UILabel::make();
  titleLabel_->setFont(UIFont::boldSystemFontOfSize(kTitleFontSize));
  titleLabel_->setTextAlignment(NSTextAlignment::Center);
  addSubview(titleLabel_);
  std::weak_ptr<UINavigationBar> weakBar = sharedAs<UINavigationBar>();
  backButton_ = UIButton::buttonWithType(UIButtonType::System,
                                         UIAction::actionWithHandler([weakBar](UIAction&) {
                                           auto bar = weakBar.lock();
                                           if (bar && bar->backHandler_) bar->backHandler_();
                                         }));
  backButton_->setImage(UIImage::systemImageNamed("chevron.backward"), UIControlStateNormal);
  backButton_->titleLabel()->setFont(UIFont::systemFontOfSize(kTitleFontSize));
  backButton_->setHidden(true);
  addSubview(backButton_);
}

std::vector<std::shared_ptr<UIButton>> UINavigationBar::makeItemButtons(
    const std::vector<std::shared_ptr<UIBarButtonItem>>& items) {
  std::vector<std::shared_ptr<UIButton>> buttons;
  for (const auto& item : items) {
    if (!item) continue;
    std::weak_ptr<UIBarButtonItem> weakItem = item;
    auto button = UIButton::buttonWithType(UIButtonType::System,
                                           UIAction::actionWithHandler([weakItem](UIAction&) {
                                             if (auto tapped = weakItem.lock())
                                               tapped->sendAction();
                                           }));
    std::string title = item->systemItem() ? systemItemTitle(*item->systemItem()) : item->title();
    // An item with an image shows the image alone; the button draws a template in its tint
    // colour, which it takes from the bar.
    if (item->image()) {
      button->setImage(item->image(), UIControlStateNormal);
    } else {
      button->setTitle(title, UIControlStateNormal);
    }
    button->titleLabel()->setFont(item->style() == UIBarButtonItemStyle::Done
                                      ? UIFont::boldSystemFontOfSize(kTitleFontSize)
                                      : UIFont::systemFontOfSize(kTitleFontSize));
    button->setEnabled(item->isEnabled());
    addSubview(button);
    buttons.push_back(button);
  }
  return buttons;
}

void UINavigationBar::showItem(const std::shared_ptr<UINavigationItem>& item,
                               const std::string& fallbackTitle,
                               const std::optional<std::string>& backTitle) {
  for (const auto& button : leftButtons_) button->removeFromSuperview();
  for (const auto& button : rightButtons_) button->removeFromSuperview();
  leftButtons_.clear();
  rightButtons_.clear();
  std::string title = item && !item->title().empty() ? item->title() : fallbackTitle;
  titleLabel_->setText(title);
  backButton_->setHidden(!backTitle);
  backButton_->setTitle(backTitle.value_or(""), UIControlStateNormal);
  if (item) {
    leftButtons_ = makeItemButtons(item->leftBarButtonItems());
    rightButtons_ = makeItemButtons(item->rightBarButtonItems());
  }
  setNeedsLayout();
}

void UINavigationBar::layoutSubviews() {
  UIView::layoutSubviews();
  const CGRect b = bounds();
  // The buttons and title sit in the lowest kContentHeight points (the rest is safe area).
  const double top = std::max(0.0, b.size.height - kContentHeight);
  const double midY = top + kContentHeight / 2;
  // Laid out leading to trailing; right to left each button lands at the mirrored place, so the
  // back button and the leading items sit at the right edge and the trailing items at the left.
  const bool mirrored =
      effectiveUserInterfaceLayoutDirection() == UIUserInterfaceLayoutDirection::RightToLeft;
  auto place = [midY, mirrored, &b](UIButton& button, double x) {
    CGSize size = naturalSize(button);
    if (mirrored) x = b.size.width - x - size.width;
    button.setFrame({x, midY - kContentHeight / 2, size.width, kContentHeight});
    return size.width;
  };
  double left = kMargin;
  if (!backButton_->isHidden()) left += place(*backButton_, left) + kItemGap;
  for (const auto& button : leftButtons_) left += place(*button, left) + kItemGap;
  double right = b.size.width - kMargin;
  for (const auto& button : rightButtons_) {
    right -= naturalSize(*button).width;
    place(*button, right);
    right -= kItemGap;
  }
  // The title is centred on the bar (in either direction), narrowed only as far as the buttons
  // beside it need.
  CGSize title = titleLabel_->measureText(0, 1);
  double room = 2 * std::max(0.0, std::min(b.size.width / 2 - left, right - b.size.width / 2));
  double width = std::min(title.width, room);
  titleLabel_->setFrame({(b.size.width - width) / 2, midY - title.height / 2, width, title.height});
}

void UINavigationBar::drawRect(const CGRect& rect) {
  UIView::drawRect(rect);
  // The hairline along the bottom edge that separates the bar from the content.
  if (auto* context = UIGraphicsGetCurrentContext()) {
    context->setFillColor(UIColor::separatorColor().CGColor());
    context->fillRect({0, bounds().size.height - 0.5, bounds().size.width, 0.5});
  }
}

}  // namespace platform
