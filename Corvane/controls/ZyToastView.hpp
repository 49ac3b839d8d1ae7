#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Corvane/controls/ZyLabel.hpp"
#include "platform/foundation/NSCoder.hpp"
#include "platform/uikit/NSLayoutConstraint.hpp"
#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UIView.hpp"

namespace corvane {

// A small notice: an image centred in the view with wrapped, centred footnote text right below it.
//
// Creation styles and adds the two subviews; entering a superview pins them with constraints: the
// image at the toast's centre at its natural size (hugging vertically at the required priority),
// the text spanning the toast's width less the standard spacing ("H:|-[text]-|") and hanging under
// the image at a fixed height h ("V:[image][text(h)]"), where h is the label's fitting height for
// the toast's bounds at that moment (so the host sets the frame and text first). Each move to or
// from a superview replaces the constraints made by the move before, so they never pile up.
// Background, shape, position, duration and removal are the host's.
//
// imageView and textLabel may be replaced; a view assigned later is neither added nor constrained:
// constraints are made only for those of the two that are the toast's subviews at that moment
// (without the image, the text keeps its width and fixed height but hangs under nothing).
// A toast cannot come from an archive: makeWithCoder stops the program.
class ZyToastView : public platform::UIView {
 public:
  static std::shared_ptr<ZyToastView> make(const platform::CGRect& frame = platform::CGRectZero);
  // Stops the program with "init(coder:) has not been implemented".
  [[noreturn]] static std::shared_ptr<ZyToastView> makeWithCoder(platform::NSCoder& coder);

  explicit ZyToastView(const platform::CGRect& frame = platform::CGRectZero);

  const std::shared_ptr<platform::UIImageView>& imageView() const { return imageView_; }
  void setImageView(const std::shared_ptr<platform::UIImageView>& view) { imageView_ = view; }
  const std::shared_ptr<ZyLabel>& textLabel() const { return textLabel_; }
  void setTextLabel(const std::shared_ptr<ZyLabel>& label) { textLabel_ = label; }

  void didMoveToSuperview() override;

  // The vertical format for a text height: "V:[image][text(" + h + ")]" with h in its shortest
  // round-trip form, whole numbers with ".0" (27.0, 20.5, 20.333333333333332).
  static std::string verticalFormatForTextHeight(double height);

 protected:
  void initialize() override;

 private:
  void replaceConstraints();
  void addMadeConstraints(const std::vector<std::shared_ptr<platform::NSLayoutConstraint>>& made);

  std::shared_ptr<platform::UIImageView> imageView_;
  std::shared_ptr<ZyLabel> textLabel_;
  std::vector<std::shared_ptr<platform::NSLayoutConstraint>> madeConstraints_;
};

}  // namespace corvane
