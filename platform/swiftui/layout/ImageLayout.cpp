#include "platform/swiftui/layout/ImageLayout.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <cairo.h>

#include "platform/quartz/CGContext.hpp"
#include "platform/swiftui/Image.hpp"
#include "platform/swiftui/ViewLayout.hpp"
#include "platform/swiftui/ViewRenderer.hpp"
#include "platform/swiftui/layout/CairoPainting.hpp"
#include "platform/uikit/UIImage.hpp"

namespace platform::swiftui {

namespace {

void setSource(cairo_t* cairo, const Color& color) { setSourceColor(cairo, color); }

void starPath(cairo_t* cairo, double cx, double cy, double outer, double inner) {
  cairo_new_path(cairo);
  for (int i = 0; i < 10; ++i) {
    double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
    double r = i % 2 == 0 ? outer : inner;
    double x = cx + r * std::cos(angle), y = cy + r * std::sin(angle);
    if (i == 0) {
      cairo_move_to(cairo, x, y);
    } else {
      cairo_line_to(cairo, x, y);
    }
  }
  cairo_close_path(cairo);
}

void crossPath(cairo_t* cairo, double cx, double cy, double half) {
  cairo_new_path(cairo);
  cairo_move_to(cairo, cx - half, cy - half);
  cairo_line_to(cairo, cx + half, cy + half);
  cairo_move_to(cairo, cx + half, cy - half);
  cairo_line_to(cairo, cx - half, cy + half);
}

void drawSymbol(cairo_t* cairo, const std::string& name, const CGRect& box, const TextFont& font,
                const Color& color) {
  double cx = CGRectGetMidX(box), cy = CGRectGetMidY(box);
  double side = std::min(box.size.width, box.size.height);
  // Strokes thicken with the weight, as the symbol font's weights do.
  double weight = font.weight >= 600 ? 1.35 : 1.0;
  double stroke = side * 0.1 * weight;
  cairo_save(cairo);
  setSource(cairo, color);
  cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cairo, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_width(cairo, stroke);
  bool filled = name.size() > 5 && name.substr(name.size() - 5) == ".fill";
  std::string base = filled ? name.substr(0, name.size() - 5) : name;
  if (base == "star") {
    double outer = side * 0.5 - stroke * 0.3;
    starPath(cairo, cx, cy + side * 0.03, outer, outer * 0.5);
    if (filled) {
      cairo_fill_preserve(cairo);
      cairo_set_line_width(cairo, stroke * 0.6);
    }
    cairo_stroke(cairo);
  } else if (base == "xmark") {
    crossPath(cairo, cx, cy, side * 0.5 - stroke / 2);
    cairo_stroke(cairo);
  } else if (base == "circle" || base == "xmark.circle" || base == "checkmark.circle") {
    double r = side / 2 - (filled ? 0 : stroke / 2);
    cairo_push_group(cairo);
    setSource(cairo, color);
    cairo_new_path(cairo);
    cairo_arc(cairo, cx, cy, r, 0, 2 * std::numbers::pi);
    if (filled) {
      cairo_fill(cairo);
    } else {
      cairo_stroke(cairo);
    }
    // The inner mark is cut out of a filled circle and drawn on an outlined one.
    if (filled) cairo_set_operator(cairo, CAIRO_OPERATOR_CLEAR);
    cairo_set_line_width(cairo, side * 0.09 * weight);
    if (base == "xmark.circle") {
      crossPath(cairo, cx, cy, side * 0.17);
      cairo_stroke(cairo);
    } else if (base == "checkmark.circle") {
      cairo_new_path(cairo);
      cairo_move_to(cairo, cx - side * 0.2, cy);
      cairo_line_to(cairo, cx - side * 0.05, cy + side * 0.15);
      cairo_line_to(cairo, cx + side * 0.22, cy - side * 0.15);
      cairo_stroke(cairo);
    }
    cairo_pop_group_to_source(cairo);
    cairo_paint(cairo);
  } else if (base == "checkmark") {
    cairo_new_path(cairo);
    cairo_move_to(cairo, cx - side * 0.4, cy);
    cairo_line_to(cairo, cx - side * 0.1, cy + side * 0.32);
    cairo_line_to(cairo, cx + side * 0.42, cy - side * 0.36);
    cairo_stroke(cairo);
  } else if (base == "chevron.left" || base == "chevron.right") {
    double dx = base == "chevron.left" ? 1 : -1;
    cairo_new_path(cairo);
    cairo_move_to(cairo, cx + dx * box.size.width * 0.3, cy - side * 0.42);
    cairo_line_to(cairo, cx - dx * box.size.width * 0.3, cy);
    cairo_line_to(cairo, cx + dx * box.size.width * 0.3, cy + side * 0.42);
    cairo_stroke(cairo);
  } else if (base == "plus" || base == "minus") {
    cairo_new_path(cairo);
    cairo_move_to(cairo, cx - side * 0.42, cy);
    cairo_line_to(cairo, cx + side * 0.42, cy);
    if (base == "plus") {
      cairo_move_to(cairo, cx, cy - side * 0.42);
      cairo_line_to(cairo, cx, cy + side * 0.42);
    }
    cairo_stroke(cairo);
  }
  cairo_restore(cairo);
}

// Paints the part `source` of the bitmap (in the image's points) into `target`.
void paintPart(cairo_t* cairo, const UIImage& bitmap, const CGRect& source, const CGRect& target,
               bool tile) {
  if (source.size.width <= 0 || source.size.height <= 0 || target.size.width <= 0 ||
      target.size.height <= 0) {
    return;
  }
  double pixelsPerPoint = bitmap.scale() > 0 ? bitmap.scale() : 1;
  cairo_save(cairo);
  cairo_rectangle(cairo, target.origin.x, target.origin.y, target.size.width, target.size.height);
  cairo_clip(cairo);
  cairo_translate(cairo, target.origin.x, target.origin.y);
  if (!tile) {
    cairo_scale(cairo, target.size.width / source.size.width,
                target.size.height / source.size.height);
  }
  cairo_translate(cairo, -source.origin.x, -source.origin.y);
  cairo_scale(cairo, 1 / pixelsPerPoint, 1 / pixelsPerPoint);
  cairo_set_source_surface(cairo, bitmap.cairoSurface(), 0, 0);
  cairo_pattern_t* pattern = cairo_get_source(cairo);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
  cairo_pattern_set_extend(pattern, tile ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
  cairo_paint(cairo);
  cairo_restore(cairo);
}

void drawBitmap(cairo_t* cairo, const Image& image, const CGRect& frame) {
  const auto& bitmap = image.uiImage();
  if (!bitmap || !bitmap->cairoSurface()) return;
  CGSize natural = bitmap->size();
  if (natural.width <= 0 || natural.height <= 0) return;
  if (!image.isResizable()) {
    paintPart(cairo, *bitmap, {0, 0, natural.width, natural.height},
              {frame.origin.x, frame.origin.y, natural.width, natural.height}, false);
    return;
  }
  bool tile = image.resizingMode() == ImageResizingMode::tile;
  // Nine parts: the corners keep their size, the edges stretch (or repeat) along themselves and
  // the middle both ways. Insets that do not fit the image or the frame are dropped.
  const EdgeInsets& caps = image.capInsets();
  double left = std::max(0.0, caps.leading), right = std::max(0.0, caps.trailing);
  double top = std::max(0.0, caps.top), bottom = std::max(0.0, caps.bottom);
  if (left + right >= natural.width || left + right > frame.size.width) left = right = 0;
  if (top + bottom >= natural.height || top + bottom > frame.size.height) top = bottom = 0;
  const double sx[4] = {0, left, natural.width - right, natural.width};
  const double sy[4] = {0, top, natural.height - bottom, natural.height};
  const double dx[4] = {frame.origin.x, frame.origin.x + left,
                        frame.origin.x + frame.size.width - right,
                        frame.origin.x + frame.size.width};
  const double dy[4] = {frame.origin.y, frame.origin.y + top,
                        frame.origin.y + frame.size.height - bottom,
                        frame.origin.y + frame.size.height};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      bool stretched = row == 1 || column == 1;
      paintPart(cairo, *bitmap,
                {sx[column], sy[row], sx[column + 1] - sx[column], sy[row + 1] - sy[row]},
                {dx[column], dy[row], dx[column + 1] - dx[column], dy[row + 1] - dy[row]},
                tile && stretched);
    }
  }
}

}  // namespace

const ImageLayout& ImageLayout::shared() {
  static const ImageLayout kind;
  return kind;
}

Arrangement ImageLayout::arrange(const LayoutElement& element, const ProposedSize& p,
                                 ViewLayout&) const {
  const Image& image = *element.node->sourceAs<Image>();
  if (!image.symbolName().empty())
    return {Image::symbolSize(image.symbolName(), image.symbolFont()), {}};
  CGSize natural = image.uiImage() ? image.uiImage()->size() : CGSizeZero;
  if (!image.isResizable()) return {natural, {}};
  return {{p.width.value_or(natural.width), p.height.value_or(natural.height)}, {}};
}

void ImageLayout::draw(const PlacedView& placed, ViewRenderer& renderer) const {
  const Image& image = *placed.node->sourceAs<Image>();
  cairo_t* cairo = renderer.context().cairo();
  CGRect frame = renderer.frameOf(placed);
  if (!image.symbolName().empty()) {
    drawSymbol(cairo, image.symbolName(), frame, image.symbolFont(), image.foreground());
  } else {
    drawBitmap(cairo, image, frame);
  }
}

}  // namespace platform::swiftui
