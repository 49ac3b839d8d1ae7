#pragma once

#include <memory>

#include "platform/foundation/NSCoder.hpp"
#include "platform/uikit/UIActivityIndicatorView.hpp"
#include "platform/uikit/UIGeometry.hpp"
#include "platform/uikit/UILabel.hpp"

namespace corvane {

// A label with an inner margin and an optional activity spinner just left of its centred text.
//
// The text is drawn inside `textInsets` and shifted right by the spinner's width s (0 without a
// spinner); the fitting size asks the base for the proposal less the insets and s, and adds them
// back. Layout centres the spinner vertically with its right edge at the left end of the text
// block (as wide as the base label's fitting width for the bounds) centred in the label.
//
// Every assignment of `showSpinner` updates the spinner: true removes the spinner shown before,
// if any, and adds a new medium spinner (animating, in the secondary label colour), so there is
// never more than one; false removes the spinner, if any. The new spinner takes its place at the
// next layout pass (the update asks for none). `textInsets` is a plain value.
class ZyLabel : public platform::UILabel {
 public:
  static std::shared_ptr<ZyLabel> make(const platform::CGRect& frame = platform::CGRectZero);
  static std::shared_ptr<ZyLabel> makeWithCoder(platform::NSCoder& coder);

  explicit ZyLabel(const platform::CGRect& frame = platform::CGRectZero)
      : platform::UILabel(frame) {}

  const platform::UIEdgeInsets& textInsets() const { return textInsets_; }
  void setTextInsets(const platform::UIEdgeInsets& insets) { textInsets_ = insets; }
  bool showSpinner() const { return showSpinner_; }
  void setShowSpinner(bool show);
  // The spinner shown now; writing it stores the reference only.
  const std::shared_ptr<platform::UIActivityIndicatorView>& spinner() const { return spinner_; }
  void setSpinner(const std::shared_ptr<platform::UIActivityIndicatorView>& spinner) {
    spinner_ = spinner;
  }

  void drawTextInRect(const platform::CGRect& rect) override;
  platform::CGSize sizeThatFits(platform::CGSize size) const override;
  void layoutSubviews() override;

 private:
  double spinnerWidth() const { return spinner_ ? spinner_->frame().size.width : 0; }

  platform::UIEdgeInsets textInsets_;
  bool showSpinner_ = false;
  std::shared_ptr<platform::UIActivityIndicatorView> spinner_;
};

}  // namespace corvane
