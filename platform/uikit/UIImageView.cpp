/*
 * Shows one image inside a view, keeping placement apart from painting. Setting an image stores it
 * and marks both the natural size and the drawn content as out of date. When the view is drawn,
 * imageRectForContentMode turns the content mode, the image's size in points and the bounds into a
 * target rectangle, and drawRect maps the image's pixels onto it through cairo. Drawing needs a
 * current context, so without one nothing is painted.
 */
#include "platform/uikit/UIImageView.hpp"

#include <cairo.h>

#include <algorithm>

#include "platform/quartz/CGContext.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIGraphics.hpp"

namespace platform {

std::shared_ptr<UIImageView> UIImageView::make(const CGRect& frame) {
  return create<UIImageView>(frame);
}

std::shared_ptr<UIImageView> UIImageView::makeWithImage(const std::shared_ptr<UIImage>& image) {
  CGSize size = image ? image->size() : CGSizeZero;
  auto view = create<UIImageView>(CGRect{0, 0, size.width, size.height});
  view->setImage(image);
  return view;
}

UIImageView::UIImageView(const CGRect& frame) : UIView(frame) { setUserInteractionEnabled(false); }

void UIImageView::setImage(const std::shared_ptr<UIImage>& image) {
  image_ = image;
  invalidateIntrinsicContentSize();
  setNeedsDisplay();
}

CGSize UIImageView::intrinsicContentSize() const {
  if (!image_) return {UIViewNoIntrinsicMetric, UIViewNoIntrinsicMetric};
  return image_->size();
}

// The proposed size is ignored; without an image the view keeps the size it has.
CGSize UIImageView::sizeThatFits(CGSize) const { return image_ ? image_->size() : bounds().size; }

CGRect UIImageView::imageRectForContentMode(UIViewContentMode mode, CGSize image,
                                            const CGRect& bounds) {
  const double bw = bounds.size.width, bh = bounds.size.height;
  const double left = bounds.origin.x, top = bounds.origin.y;
  // The offsets go negative when the image is larger than the bounds: 100 points wide in a width
  // of 60 gives left - 20, so it overhangs equally on both sides.
  const double midX = left + (bw - image.width) / 2, midY = top + (bh - image.height) / 2;
  const double right = left + bw - image.width, bottom = top + bh - image.height;
  switch (mode) {
    case UIViewContentMode::ScaleToFill:
    case UIViewContentMode::Redraw:
      return bounds;
    case UIViewContentMode::ScaleAspectFit:
    case UIViewContentMode::ScaleAspectFill: {
      // Guards the divisions below against a side of zero.
      if (image.width <= 0 || image.height <= 0) return bounds;
      double sx = bw / image.width, sy = bh / image.height;
      // A 100 by 50 image in 200 by 200 bounds has ratios 2 and 4: fit takes 2 (200 by 100, 50
      // down), fill takes 4 (400 by 200, starting 100 left of the bounds).
      double s = mode == UIViewContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
      double w = image.width * s, h = image.height * s;
      return {left + (bw - w) / 2, top + (bh - h) / 2, w, h};
    }
    case UIViewContentMode::Center:
      return {midX, midY, image.width, image.height};
    case UIViewContentMode::Top:
      return {midX, top, image.width, image.height};
    case UIViewContentMode::Bottom:
      return {midX, bottom, image.width, image.height};
    case UIViewContentMode::Left:
      return {left, midY, image.width, image.height};
    case UIViewContentMode::Right:
      return {right, midY, image.width, image.height};
    case UIViewContentMode::TopLeft:
      return {left, top, image.width, image.height};
    case UIViewContentMode::TopRight:
      return {right, top, image.width, image.height};
    case UIViewContentMode::BottomLeft:
      return {left, bottom, image.width, image.height};
    case UIViewContentMode::BottomRight:
      return {right, bottom, image.width, image.height};
  }
  return bounds;
}

void UIImageView::drawRect(const CGRect&) {
  CGContext* context = UIGraphicsGetCurrentContext();
  if (!context || !image_) return;
  CGSize size = image_->size();
  if (size.width <= 0 || size.height <= 0) return;
  CGRect target = imageRectForContentMode(contentMode(), size, bounds());
  // A zero side would give cairo a scale of 0, a matrix it cannot invert, which puts the context
  // into an error state.
  if (target.size.width <= 0 || target.size.height <= 0) return;
  cairo_t* cr = context->cairo();
  cairo_save(cr);
  // The clip is the target, not the bounds, so an aspect-fill image is not cut to the view here.
  cairo_rectangle(cr, target.origin.x, target.origin.y, target.size.width, target.size.height);
  cairo_clip(cr);
  cairo_translate(cr, target.origin.x, target.origin.y);
  if (image_->flipsForRightToLeftLayoutDirection() &&
      effectiveUserInterfaceLayoutDirection() == UIUserInterfaceLayoutDirection::RightToLeft) {
    // Mirrored about the target's vertical midline.
    cairo_translate(cr, target.size.width, 0);
    // With the shift before it, x lands at width - x, so the image stays within the target.
    cairo_scale(cr, -1, 1);
  }
  // From pixels to the target's points.
  cairo_scale(cr, target.size.width / image_->pixelWidth(),
              target.size.height / image_->pixelHeight());
  if (image_->renderingMode() == UIImageRenderingMode::AlwaysTemplate) {
    // A template keeps only its shape: its alpha, painted in the tint colour.
    setCairoSourceColor(cr, tintColor().CGColor());
    cairo_pattern_t* shape = cairo_pattern_create_for_surface(image_->cairoSurface());
    cairo_pattern_set_filter(shape, CAIRO_FILTER_GOOD);
    cairo_mask(cr, shape);
    cairo_pattern_destroy(shape);
  } else {
    cairo_set_source_surface(cr, image_->cairoSurface(), 0, 0);
    // The filter belongs to the source pattern, which the call above has just replaced, so it must
    // be set afterwards.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
  }
  cairo_restore(cr);
}

}  // namespace platform
