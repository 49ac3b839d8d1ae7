/*
 * Keeps titles, title colours and images per control state and copies those of the current state
 * into a label and an image view. Value setters, state changes, a new tint and a move to another
 * window all go through applyCurrentState, which resolves the values and invalidates the natural
 * size. layoutSubviews places the two subviews from what they hold. A completed tap opens the menu
 * or sends the primary action event, under which the primary UIAction is registered.
 */
#include "platform/uikit/UIButton.hpp"

#include <algorithm>

#include "platform/uikit/UIApplication.hpp"

namespace platform {

namespace {

constexpr double kTitleFontSize = 15;

}  // namespace

std::shared_ptr<UIButton> UIButton::buttonWithType(UIButtonType type) {
  return create<UIButton>(CGRectZero, type);
}

std::shared_ptr<UIButton> UIButton::buttonWithType(UIButtonType type,
                                                   const std::shared_ptr<UIAction>& primaryAction) {
  auto button = buttonWithType(type);
  button->setPrimaryAction(primaryAction);
  return button;
}

std::shared_ptr<UIButton> UIButton::make(const CGRect& frame) {
  return create<UIButton>(frame, UIButtonType::Custom);
}

UIButton::UIButton(const CGRect& frame, UIButtonType type) : UIControl(frame), type_(type) {}

void UIButton::initialize() {
  UIControl::initialize();
  titleLabel_ = UILabel::make();
  titleLabel_->setFont(UIFont::systemFontOfSize(kTitleFontSize));
  titleLabel_->setLineBreakMode(NSLineBreakMode::ByTruncatingMiddle);
  imageView_ = UIImageView::make();
  addSubview(imageView_);
  addSubview(titleLabel_);
  applyCurrentState();
}

// An entry that holds an empty value counts as missing, except in the last step, where the normal
// entry is returned as it is. Only the highlight has a partial fallback: selected and disabled
// together, with a value stored for selected alone, gives the normal value.
template <typename Map>
auto UIButton::lookup(const Map& values, UIControlState state) -> typename Map::mapped_type {
  if (auto it = values.find(state); it != values.end() && it->second) return it->second;
  // A combined state (selected and highlighted) falls back to its highlight, then to normal.
  if (state & UIControlStateHighlighted) {
    if (auto it = values.find(UIControlStateHighlighted); it != values.end() && it->second)
      return it->second;
  }
  if (auto it = values.find(UIControlStateNormal); it != values.end()) return it->second;
  return {};
}

void UIButton::setTitle(std::optional<std::string> title, UIControlState state) {
  titles_[state] = std::move(title);
  applyCurrentState();
}

std::optional<std::string> UIButton::titleForState(UIControlState state) const {
  return lookup(titles_, state);
}

void UIButton::setTitleColor(std::optional<UIColor> color, UIControlState state) {
  titleColors_[state] = std::move(color);
  applyCurrentState();
}

std::optional<UIColor> UIButton::titleColorForState(UIControlState state) const {
  // A stored colour wins, the normal state's included, so the defaults below apply only when
  // lookup finds nothing. Disabled is tested before highlighted, so a system button in both states
  // is gray, not a dimmed tint.
  if (auto color = lookup(titleColors_, state)) return color;
  if (type_ == UIButtonType::Custom) return UIColor::whiteColor();
  if (state & UIControlStateDisabled) return UIColor::systemGrayColor();
  UIColor tint = tintColor();
  if (state & UIControlStateHighlighted) return tint.colorWithAlphaComponent(0.2);
  return tint;
}

void UIButton::setImage(const std::shared_ptr<UIImage>& image, UIControlState state) {
  images_[state] = image;
  applyCurrentState();
}

std::shared_ptr<UIImage> UIButton::imageForState(UIControlState state) const {
  return lookup(images_, state);
}

// The base control calls this after changing its flag, so state() already gives the new state
// here.
void UIButton::stateDidChange() { applyCurrentState(); }

// The label holds a resolved copy of the title colour, so a default taken from the tint has to be
// worked out again.
void UIButton::setTintColor(std::optional<UIColor> color) {
  UIControl::setTintColor(std::move(color));
  applyCurrentState();
}

void UIButton::didMoveToWindow() {
  UIControl::didMoveToWindow();
  // The tint it inherits may differ in its new place.
  applyCurrentState();
}

void UIButton::applyCurrentState() {
  // Until initialize has made the label, setters only store their values; the call at the end of
  // initialize shows them.
  if (!titleLabel_) return;
  titleLabel_->setText(currentTitle());
  if (auto color = currentTitleColor()) titleLabel_->setTextColor(*color);
  imageView_->setImage(currentImage());
  invalidateIntrinsicContentSize();
}

void UIButton::setMenu(const std::shared_ptr<UIMenu>& menu) {
  menu_ = menu;
  // Removing the menu also closes an open one. Replacing it with another leaves the open menu as
  // it was.
  if (!menu) presentedMenu_.reset();
}

void UIButton::setPrimaryAction(const std::shared_ptr<UIAction>& action) {
  // Without this the previous action would keep running beside the new one. Its registrations for
  // other events stay.
  if (primaryAction_) removeAction(primaryAction_, UIControlEventPrimaryActionTriggered);
  primaryAction_ = action;
  if (!action) return;
  // An action without a title or image leaves the button's own in place, and clearing the action
  // does not remove what an earlier one set.
  if (!action->title().empty()) setTitle(action->title(), UIControlStateNormal);
  if (action->image()) setImage(action->image(), UIControlStateNormal);
  addAction(action, UIControlEventPrimaryActionTriggered);
}

bool UIButton::chooseMenuActionWithTitle(const std::string& title) {
  if (!presentedMenu_) return false;
  auto action = presentedMenu_->actionWithTitle(title);
  if (!action) return false;
  auto self = shared_from_this();
  // Closed before the action runs, so the action sees no open menu and one it opens itself is not
  // closed afterwards.
  presentedMenu_.reset();
  action->performWithSender(self);
  return true;
}

void UIButton::touchUpInsideCompleted(const std::shared_ptr<UITouch>&,
                                      const std::shared_ptr<UIEvent>&) {
  if (menu_ && showsMenuAsPrimaryAction_) {
    // Set before the event is sent, so that its handlers can already reach the open menu.
    presentedMenu_ = menu_;
    sendActionsForControlEvents(UIControlEventMenuActionTriggered);
    return;
  }
  sendActionsForControlEvents(UIControlEventPrimaryActionTriggered);
}

// --- size and layout -----------------------------------------------------------------------------

CGSize UIButton::contentSize() const {
  CGSize image = imageView_->image() ? imageView_->image()->size() : CGSizeZero;
  CGSize title = titleLabel_->text() && !titleLabel_->text()->empty()
                     ? titleLabel_->measureText(0, 1)
                     : CGSizeZero;
  // The widths add up and the taller part gives the height: a 20 by 20 image with a 50 by 18 title
  // makes 70 by 20.
  return {image.width + title.width, std::max(image.height, title.height)};
}

CGSize UIButton::intrinsicContentSize() const { return contentSize(); }

CGSize UIButton::sizeThatFits(CGSize) const { return contentSize(); }

void UIButton::layoutSubviews() {
  UIControl::layoutSubviews();
  CGRect b = bounds();
  CGSize image = imageView_->image() ? imageView_->image()->size() : CGSizeZero;
  CGSize title = titleLabel_->text() && !titleLabel_->text()->empty()
                     ? titleLabel_->measureText(0, 1)
                     : CGSizeZero;
  // The title gets what is left beside the image, and is cut (in the middle) when that is less.
  title.width = std::min(title.width, std::max(0.0, b.size.width - image.width));
  // Centres image and title as one block. With bounds 100 wide, an image of 20 and a title of 50,
  // left is 15: the image sits at 15 and the title at 35, or right to left the title at 15 and the
  // image at 65. An image wider than the bounds leaves the title no width and overhangs equally on
  // both sides.
  double left = b.origin.x + (b.size.width - image.width - title.width) / 2;
  double midY = b.origin.y + b.size.height / 2;
  // The image leads: on the left, or on the right of the title right to left.
  bool rightToLeft =
      effectiveUserInterfaceLayoutDirection() == UIUserInterfaceLayoutDirection::RightToLeft;
  double imageX = rightToLeft ? left + title.width : left;
  double titleX = rightToLeft ? left : left + image.width;
  imageView_->setFrame({imageX, midY - image.height / 2, image.width, image.height});
  titleLabel_->setFrame({titleX, midY - title.height / 2, title.width, title.height});
}

}  // namespace platform
