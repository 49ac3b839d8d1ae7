#include <cairo.h>

#include <string>

#include "platform/quartz/CGContext.hpp"
#include "platform/quartz/SymbolShapes.hpp"
#include "platform/uikit/UIImage.hpp"

namespace platform {
namespace {

// System images are 24-point squares, at 2 pixels per point.
constexpr double kSymbolSize = 24;
constexpr double kSymbolScale = 2;

}  // namespace

std::shared_ptr<UIImage> UIImage::systemImageNamed(const std::string& name) {
  if (!SymbolShapes::contains(name)) return nullptr;
  int pixels = static_cast<int>(kSymbolSize * kSymbolScale);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels, pixels);
  cairo_t* cairo = cairo_create(surface);
  cairo_scale(cairo, kSymbolScale, kSymbolScale);
  {
    CGContext context(cairo);
    // Symbols are drawn in the platform's secondary grey; a template tint is the viewer's
    // business. The shapes are the ones SwiftUI's symbol images draw.
    SymbolShapes::draw(context, name, {0, 0, kSymbolSize, kSymbolSize},
                       CGColor::sRGB(142 / 255.0, 142 / 255.0, 147 / 255.0, 1));
  }
  cairo_destroy(cairo);
  auto image = imageWithSurface(surface, kSymbolScale);
  if (!image) return nullptr;
  image->renderingMode_ = UIImageRenderingMode::AlwaysTemplate;
  image->flipsForRightToLeft_ = SymbolShapes::isDirectional(name);
  return image;
}

}  // namespace platform
