/*
 * Builds a table row's view tree, keeps its backgrounds in step with selection and highlight, and
 * places its parts by plain arithmetic. initialize() creates the content view, labels and image
 * view that the later methods dereference, so it has to run before them. Changes of selected_ or
 * highlighted_ go through updateSelectedBackground(), which adds or removes the selected
 * background in the subview order. layoutSubviews() then fits the backgrounds and content view to
 * the bounds and lays out image and text from left to right.
 */
#include "platform/uikit/UITableViewCell.hpp"

#include <algorithm>

#include "platform/quartz/CGContext.hpp"
#include "platform/uikit/UIGraphics.hpp"
#include "platform/uikit/UITableView.hpp"

namespace platform {

namespace {

constexpr double kMargin = 16;
constexpr double kImageGap = 16;

// Only a frame with both sides zero gets the default size, and it keeps its origin; a 100 by 0
// frame is used as given.
CGRect cellFrame(const CGRect& frame) {
  if (frame.size.width == 0 && frame.size.height == 0) {
    return {frame.origin, {UITableViewCell::kDefaultWidth, UITableViewCell::kDefaultHeight}};
  }
  return frame;
}

// Covers a null label too, since a Default cell has no detail label.
bool hasText(const std::shared_ptr<UILabel>& label) {
  return label && label->text() && !label->text()->empty();
}

}  // namespace

std::shared_ptr<UITableViewCell> UITableViewCell::makeWithStyle(
    UITableViewCellStyle style, const std::optional<std::string>& reuseIdentifier) {
  return create<UITableViewCell>(CGRectZero, style, reuseIdentifier);
}

std::shared_ptr<UITableViewCell> UITableViewCell::make(const CGRect& frame) {
  return create<UITableViewCell>(frame, UITableViewCellStyle::Default, std::nullopt);
}

UITableViewCell::UITableViewCell(const CGRect& frame, UITableViewCellStyle style,
                                 std::optional<std::string> reuseIdentifier)
    : UIView(cellFrame(frame)), style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {}

void UITableViewCell::initialize() {
  UIView::initialize();
  contentView_ = UIView::make(bounds());
  textLabel_ = UILabel::make();
  imageView_ = UIImageView::make();
  contentView_->addSubview(imageView_);
  contentView_->addSubview(textLabel_);
  // detailTextLabel_ stays null for the Default style, so each later use of it has to check first.
  if (style_ != UITableViewCellStyle::Default) {
    detailTextLabel_ = UILabel::make();
    detailTextLabel_->setTextColor(UIColor::secondaryLabelColor());
    contentView_->addSubview(detailTextLabel_);
  }
  addSubview(contentView_);
}

// A null view is ignored, which lets setBackgroundView() clear the background through the same
// path.
void UITableViewCell::placeBackground(const std::shared_ptr<UIView>& view, std::size_t index) {
  if (!view) return;
  view->setFrame(bounds());
  insertSubviewAtIndex(view, index);
}

void UITableViewCell::setBackgroundView(const std::shared_ptr<UIView>& view) {
  // Setting the same view again skips the removal, so it is only framed and inserted anew.
  if (backgroundView_ && backgroundView_ != view) backgroundView_->removeFromSuperview();
  backgroundView_ = view;
  placeBackground(view, 0);
}

void UITableViewCell::setSelectedBackgroundView(const std::shared_ptr<UIView>& view) {
  if (selectedBackgroundView_ && selectedBackgroundView_ != view) {
    selectedBackgroundView_->removeFromSuperview();
  }
  selectedBackgroundView_ = view;
  updateSelectedBackground();
}

void UITableViewCell::updateSelectedBackground() {
  if (!selectedBackgroundView_) return;
  // Either state is enough to show the view, so ending a highlight on a selected cell leaves it in
  // place; style None hides it in both states.
  bool show = (selected_ || highlighted_) && selectionStyle_ != UITableViewCellSelectionStyle::None;
  if (!show) {
    selectedBackgroundView_->removeFromSuperview();
    return;
  }
  // Above the background view, below the content.
  placeBackground(selectedBackgroundView_, backgroundView_ ? 1 : 0);
}

void UITableViewCell::setSelected(bool selected, bool) {
  selected_ = selected;
  updateSelectedBackground();
}

void UITableViewCell::setHighlighted(bool highlighted, bool) {
  highlighted_ = highlighted;
  textLabel_->setHighlighted(highlighted);
  if (detailTextLabel_) detailTextLabel_->setHighlighted(highlighted);
  updateSelectedBackground();
}

void UITableViewCell::prepareForReuse() {
  setSelected(false);
  setHighlighted(false);
}

// With no constraint-based subview the content view has nothing to solve, so the current bounds
// answer instead: a 320 by 44 cell asked for a required width of 375 gives 375 by 44. One
// constrained subview is enough to hand the question to the content view.
CGSize UITableViewCell::systemLayoutSizeFittingSize(CGSize targetSize,
                                                    UILayoutPriority horizontalFittingPriority,
                                                    UILayoutPriority verticalFittingPriority) {
  const auto& subviews = contentView_->subviews();
  bool constrained = std::any_of(subviews.begin(), subviews.end(), [](const auto& sub) {
    return !sub->translatesAutoresizingMaskIntoConstraints();
  });
  if (!constrained) {
    double width = horizontalFittingPriority >= UILayoutPriorityRequired ? targetSize.width
                                                                         : bounds().size.width;
    return {width, bounds().size.height};
  }
  return contentView_->systemLayoutSizeFittingSize(targetSize, horizontalFittingPriority,
                                                   verticalFittingPriority);
}

void UITableViewCell::drawRect(const CGRect& rect) {
  UIView::drawRect(rect);
  // In a table, a hairline along the bottom edge separates the row from the next, inset from the
  // leading edge like the text.
  auto* context = UIGraphicsGetCurrentContext();
  if (!context || !dynamic_cast<UITableView*>(superview().get())) return;
  const CGRect b = bounds();
  context->setFillColor(UIColor::separatorColor().CGColor());
  // In a 320 by 44 cell the line starts at (16, 43.5) and is 304 wide, reaching the right edge; a
  // cell narrower than the margin gets width 0, not a negative one.
  context->fillRect({kMargin, b.size.height - 0.5, std::max(0.0, b.size.width - kMargin), 0.5});
}

void UITableViewCell::layoutSubviews() {
  UIView::layoutSubviews();
  CGRect b = bounds();
  contentView_->setFrame(b);
  if (backgroundView_) backgroundView_->setFrame(b);
  if (selectedBackgroundView_) selectedBackgroundView_->setFrame(b);
  // The standard parts, placed by hand (they do not use constraints).
  double x = kMargin;
  if (auto image = imageView_->image()) {
    CGSize size = image->size();
    imageView_->setFrame({x, (b.size.height - size.height) / 2, size.width, size.height});
    // A 20 by 20 image in a 44-point row sits at (16, 12) and moves the text start from 16 to 52.
    x += size.width + kImageGap;
  } else {
    imageView_->setFrame(CGRectZero);
  }
  // Room left for text after the right margin: 320 - 52 - 16 = 252 in that example, and never
  // below zero.
  double width = std::max(0.0, b.size.width - x - kMargin);
  CGSize text = hasText(textLabel_) ? textLabel_->measureText(0, 1) : CGSizeZero;
  CGSize detail = hasText(detailTextLabel_) ? detailTextLabel_->measureText(0, 1) : CGSizeZero;
  if (style_ == UITableViewCellStyle::Subtitle && hasText(detailTextLabel_)) {
    // Centres the two lines as one block: heights 20 and 14 in a 44-point row give top 5, with the
    // detail at 25.
    double top = (b.size.height - text.height - detail.height) / 2;
    textLabel_->setFrame({x, top, std::min(width, text.width), text.height});
    detailTextLabel_->setFrame(
        {x, top + text.height, std::min(width, detail.width), detail.height});
    return;
  }
  textLabel_->setFrame(
      {x, (b.size.height - text.height) / 2, std::min(width, text.width), text.height});
  if (detailTextLabel_) {
    // Right-aligned against the margin: a 50-point detail in a 320-point row starts at 254.
    double w = std::min(width, detail.width);
    detailTextLabel_->setFrame(
        {b.size.width - kMargin - w, (b.size.height - detail.height) / 2, w, detail.height});
  }
}

}  // namespace platform
