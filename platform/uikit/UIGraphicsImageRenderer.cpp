#include "platform/uikit/UIGraphicsImageRenderer.hpp"

#include <cairo.h>

#include <cmath>

#include "platform/uikit/UIGraphics.hpp"

namespace platform {

namespace {

// Larger than cairo's largest image side: a surface this wide fails, and the image is absent.
constexpr int kTooManyPixels = 32768;

int pixelsFor(double points, double scale) {
  if (!(points > 0)) return 0;
  // A tiny tolerance keeps 100 points at scale 3 from becoming 301 pixels through rounding noise.
  double pixels = std::ceil(points * scale - 1e-9);
  // Checked before converting: a huge or infinite size does not fit in an int.
  return pixels < kTooManyPixels ? static_cast<int>(pixels) : kTooManyPixels;
}

}  // namespace

std::shared_ptr<UIGraphicsImageRenderer> UIGraphicsImageRenderer::make(
    CGSize size, const std::shared_ptr<UIGraphicsImageRendererFormat>& format) {
  auto copy = UIGraphicsImageRendererFormat::defaultFormat();
  if (format) {
    copy->setScale(format->scale());
    copy->setOpaque(format->opaque());
  }
  return std::shared_ptr<UIGraphicsImageRenderer>(new UIGraphicsImageRenderer(size, copy));
}

std::shared_ptr<UIImage> UIGraphicsImageRenderer::imageWithActions(const Actions& actions) const {
  double scale = format_->scale();
  cairo_format_t pixelFormat = format_->opaque() ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
  cairo_surface_t* surface = cairo_image_surface_create(pixelFormat, pixelsFor(size_.width, scale),
                                                        pixelsFor(size_.height, scale));
  cairo_t* cairo = cairo_create(surface);
  cairo_scale(cairo, scale, scale);
  {
    CGContext context(cairo);
    UIGraphicsContextScope current(context);
    UIGraphicsImageRendererContext rendererContext(context, format_);
    if (actions) actions(rendererContext);
  }
  cairo_destroy(cairo);
  return UIImage::imageWithSurface(surface, scale);
}

}  // namespace platform
