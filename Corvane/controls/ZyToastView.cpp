/*
 * Builds a notice from an image and a wrapping label and lays it out with Auto Layout. Setup
 * styles and adds both subviews; constraints are made only when the view moves to or from a
 * superview, from the subviews, bounds and text of that moment. The list of constraints made links
 * one rebuild to the next, as each rebuild first drops what the last one recorded.
 */
#include "Corvane/controls/ZyToastView.hpp"

#include <cstdio>
#include <cstdlib>

#include "platform/foundation/DebugPrint.hpp"
#include "platform/uikit/UIFont.hpp"

namespace corvane {

using platform::NSLayoutConstraint;

namespace {

constexpr double kTextInset = 5;

}  // namespace

std::shared_ptr<ZyToastView> ZyToastView::make(const platform::CGRect& frame) {
  return create<ZyToastView>(frame);
}

std::shared_ptr<ZyToastView> ZyToastView::makeWithCoder(platform::NSCoder&) {
  std::fputs("init(coder:) has not been implemented\n", stderr);
  std::fflush(stderr);
  std::abort();
}

ZyToastView::ZyToastView(const platform::CGRect& frame)
    : platform::UIView(frame),
      imageView_(platform::UIImageView::make()),
      textLabel_(ZyLabel::make()) {}

void ZyToastView::initialize() {
  platform::UIView::initialize();
  imageView_->setContentMode(platform::UIViewContentMode::Center);
  // With translation left on, the constraints generated from the autoresizing mask would conflict
  // with those made in replaceConstraints(); the label needs the same.
  imageView_->setTranslatesAutoresizingMaskIntoConstraints(false);
  textLabel_->setNumberOfLines(0);
  textLabel_->setLineBreakMode(platform::NSLineBreakMode::ByWordWrapping);
  textLabel_->setTranslatesAutoresizingMaskIntoConstraints(false);
  textLabel_->setTextAlignment(platform::NSTextAlignment::Center);
  // The label's fitting size includes these insets, so text 20 points high measures 5 + 20 + 5 =
  // 30.
  textLabel_->setTextInsets({kTextInset, kTextInset, kTextInset, kTextInset});
  textLabel_->setFont(
      platform::UIFont::preferredFontForTextStyle(platform::UIFontTextStyleFootnote));
  textLabel_->setTextColor(platform::UIColor::secondaryLabelColor());
  addSubview(imageView_);
  addSubview(textLabel_);
}

std::string ZyToastView::verticalFormatForTextHeight(double height) {
  return "V:[image][text(" + platform::doubleDescription(height) + ")]";
}

void ZyToastView::didMoveToSuperview() {
  platform::UIView::didMoveToSuperview();
  replaceConstraints();
}

void ZyToastView::replaceConstraints() {
  // Goes by the recorded constraints, not the current views, so those tied to an image or label
  // replaced since are released too.
  for (const auto& c : madeConstraints_) c->setActive(false);
  madeConstraints_.clear();
  // Only views that are subviews now can be pinned to the toast: a replacement the host assigned
  // but never added is left out (its formats would name a view outside the toast).
  auto isOwnSubview = [this](const std::shared_ptr<platform::UIView>& view) {
    return view && view->superview().get() == this;
  };
  const bool hasImage = isOwnSubview(imageView_);
  const bool hasText = isOwnSubview(textLabel_);

  if (hasImage) {
    auto centerX = imageView_->centerXAnchor().constraintEqualToAnchor(centerXAnchor());
    auto centerY = imageView_->centerYAnchor().constraintEqualToAnchor(centerYAnchor());
    centerX->setActive(true);
    centerY->setActive(true);
    madeConstraints_ = {centerX, centerY};
    imageView_->setContentHuggingPriority(platform::UILayoutPriorityRequired,
                                          platform::UILayoutConstraintAxis::Vertical);
  }
  if (!hasText) return;

  // Measured once per rebuild and written into the format as a constant: if text or bounds change
  // later, this height stays until the next move.
  const double height = textLabel_->sizeThatFits(bounds().size).height;
  addMadeConstraints(NSLayoutConstraint::constraintsWithVisualFormat("H:|-[text]-|", 0, {},
                                                                     {{"text", textLabel_}}));
  if (hasImage) {
    addMadeConstraints(NSLayoutConstraint::constraintsWithVisualFormat(
        verticalFormatForTextHeight(height), 0, {}, {{"image", imageView_}, {"text", textLabel_}}));
  } else {
    addMadeConstraints(NSLayoutConstraint::constraintsWithVisualFormat(
        "V:[text(" + platform::doubleDescription(height) + ")]", 0, {}, {{"text", textLabel_}}));
  }
}

// Adds and records in one step, because a constraint missing from the list would outlive the next
// rebuild and compete with its successor.
void ZyToastView::addMadeConstraints(
    const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints) {
  addConstraints(constraints);
  madeConstraints_.insert(madeConstraints_.end(), constraints.begin(), constraints.end());
}

}  // namespace corvane
