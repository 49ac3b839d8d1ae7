#pragma once

#include <memory>

#include "platform/uikit/UIImage.hpp"
#include "platform/uikit/UIView.hpp"

namespace platform {

// A view that shows one image, fitted into its bounds by its contentMode (scale to fill by
// default; the centre and edge modes draw the image at its own size). An image in the template
// rendering mode (symbol images among them) is drawn as its shape in the view's tintColor; an
// original or automatic one in its own colours. An image that flips for right to left
// (flipsForRightToLeftLayoutDirection) is drawn mirrored while the view's layout direction is
// right to left. Its natural size is the image's size in points;
// without an image it has none. It takes no touches by default, as on the platform.
class UIImageView : public UIView {
 public:
  // The platform's initWithFrame:.
  static std::shared_ptr<UIImageView> make(const CGRect& frame = CGRectZero);
  // The platform's initWithImage:: a frame at the origin, the image's size.
  static std::shared_ptr<UIImageView> makeWithImage(const std::shared_ptr<UIImage>& image);

  explicit UIImageView(const CGRect& frame = CGRectZero);

  const std::shared_ptr<UIImage>& image() const { return image_; }
  // Shows `image` (null: nothing); the natural size follows it.
  void setImage(const std::shared_ptr<UIImage>& image);

  CGSize intrinsicContentSize() const override;
  CGSize sizeThatFits(CGSize size) const override;
  void drawRect(const CGRect& rect) override;

  // Where the image lands in `bounds` for `mode` (for drawing and for hosts that place things
  // next to it).
  static CGRect imageRectForContentMode(UIViewContentMode mode, CGSize imageSize,
                                        const CGRect& bounds);

 private:
  std::shared_ptr<UIImage> image_;
};

}  // namespace platform
