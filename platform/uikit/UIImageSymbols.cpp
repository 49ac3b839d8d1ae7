#include <cairo.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "platform/uikit/UIImage.hpp"

namespace platform {
namespace {

// Symbols are drawn on a 24-point square, at 2 pixels per point.
constexpr double kSymbolSize = 24;
constexpr double kSymbolScale = 2;

void strokeCross(cairo_t* cairo, double inset) {
  cairo_set_line_width(cairo, 2.2);
  cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cairo, inset, inset);
  cairo_line_to(cairo, kSymbolSize - inset, kSymbolSize - inset);
  cairo_move_to(cairo, kSymbolSize - inset, inset);
  cairo_line_to(cairo, inset, kSymbolSize - inset);
  cairo_stroke(cairo);
}

void drawXmarkCircleFill(cairo_t* cairo) {
  cairo_arc(cairo, kSymbolSize / 2, kSymbolSize / 2, kSymbolSize / 2 - 1, 0, 2 * M_PI);
  cairo_fill(cairo);
  // The cross is cut out of the disc, so whatever is beneath shows through it.
  cairo_set_operator(cairo, CAIRO_OPERATOR_CLEAR);
  strokeCross(cairo, 8);
}

void drawXmark(cairo_t* cairo) { strokeCross(cairo, 5); }

void drawChevronLeft(cairo_t* cairo) {
  cairo_set_line_width(cairo, 2.6);
  cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cairo, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(cairo, 15, 4);
  cairo_line_to(cairo, 8, 12);
  cairo_line_to(cairo, 15, 20);
  cairo_stroke(cairo);
}

const std::map<std::string, std::function<void(cairo_t*)>>& symbolShapes() {
  static const std::map<std::string, std::function<void(cairo_t*)>> shapes = {
      {"xmark.circle.fill", drawXmarkCircleFill},
      {"xmark", drawXmark},
      {"chevron.left", drawChevronLeft},
  };
  return shapes;
}

}  // namespace

std::shared_ptr<UIImage> UIImage::systemImageNamed(const std::string& name) {
  const auto& shapes = symbolShapes();
  auto shape = shapes.find(name);
  if (shape == shapes.end()) return nullptr;
  int pixels = static_cast<int>(kSymbolSize * kSymbolScale);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels, pixels);
  cairo_t* cairo = cairo_create(surface);
  cairo_scale(cairo, kSymbolScale, kSymbolScale);
  // Symbols are drawn in the platform's secondary grey; a template tint is the viewer's business.
  cairo_set_source_rgba(cairo, 142 / 255.0, 142 / 255.0, 147 / 255.0, 1);
  shape->second(cairo);
  cairo_destroy(cairo);
  auto image = imageWithSurface(surface, kSymbolScale);
  if (image) image->renderingMode_ = UIImageRenderingMode::AlwaysTemplate;
  return image;
}

}  // namespace platform
