/*
 * Looks up a symbol by name and draws its shape as cairo paths. One table, built on first use and
 * only read afterwards, maps each name to a box size and to a function that draws in a fixed
 * 24-unit square. SymbolShapes::draw checks the box and colour, sets the source, the round line
 * ends and the transform, and then calls that function, so the helpers take colour and scale from
 * the context and set line widths in design units.
 */
#include "platform/quartz/SymbolShapes.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>

#include "platform/quartz/CGContext.hpp"

namespace platform {

namespace {

// Shapes are drawn in a 24-unit design square centred in the box (scaled to the box's shorter
// side), so every size draws the same shape.
constexpr double kDesign = 24;

struct Symbol {
  // The box beside text, as multiples of the font size.
  double width, height;
  // Draws in design units, with the colour set; `stroke` is the weight's stroke factor.
  std::function<void(cairo_t*, double stroke)> draw;
};

void cross(cairo_t* cairo, double inset, double width) {
  cairo_set_line_width(cairo, width);
  cairo_new_path(cairo);
  cairo_move_to(cairo, inset, inset);
  cairo_line_to(cairo, kDesign - inset, kDesign - inset);
  cairo_move_to(cairo, kDesign - inset, inset);
  cairo_line_to(cairo, inset, kDesign - inset);
  cairo_stroke(cairo);
}

// `scale` shrinks the tick about the centre but leaves the line width alone. At 1 the points are
// (2.4, 12), (9.6, 19.7) and (22, 3.4); at 0.5, used inside circles, they are (7.2, 12), (10.8,
// 15.85) and (17, 7.7).
void check(cairo_t* cairo, double scale, double width) {
  double c = kDesign / 2;
  cairo_set_line_width(cairo, width);
  cairo_new_path(cairo);
  cairo_move_to(cairo, c - 9.6 * scale, c);
  cairo_line_to(cairo, c - 2.4 * scale, c + 7.7 * scale);
  cairo_line_to(cairo, c + 10 * scale, c - 8.6 * scale);
  cairo_stroke(cairo);
}

void star(cairo_t* cairo, bool filled, double stroke) {
  double width = 2.4 * stroke;
  // The outer radius gives way to the stroke: 11.28 at stroke 1, 11.028 at 1.35. It is fixed
  // before `width` is reduced below, so the filled and outlined stars share the same points.
  double outer = kDesign / 2 - width * 0.3, inner = outer / 2;
  double cx = kDesign / 2, cy = kDesign / 2 + 0.72;
  cairo_new_path(cairo);
  // Ten points, 36 degrees apart, alternate between the outer and inner radius. The first angle is
  // straight up because y grows downwards, and with no current point the first cairo_line_to acts
  // as a move.
  for (int i = 0; i < 10; ++i) {
    double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
    double r = i % 2 == 0 ? outer : inner;
    cairo_line_to(cairo, cx + r * std::cos(angle), cy + r * std::sin(angle));
  }
  cairo_close_path(cairo);
  if (filled) {
    // The path must survive the fill, since the stroke below reuses it to round the corners.
    cairo_fill_preserve(cairo);
    width *= 0.6;
  }
  cairo_set_line_width(cairo, width);
  cairo_stroke(cairo);
}

// A disc (or ring) with an inner mark cut out of the disc or drawn in the ring.
void circled(cairo_t* cairo, bool filled, double stroke, const std::function<void()>& mark) {
  double width = 2.0 * stroke;
  // The group keeps the CLEAR operator to this symbol's own pixels; without it the mark would also
  // erase whatever was already drawn behind the disc.
  cairo_push_group(cairo);
  cairo_new_path(cairo);
  cairo_arc(cairo, kDesign / 2, kDesign / 2, kDesign / 2 - (filled ? 1 : width / 2), 0,
            2 * std::numbers::pi);
  if (filled) {
    cairo_fill(cairo);
    cairo_set_operator(cairo, CAIRO_OPERATOR_CLEAR);
  } else {
    cairo_set_line_width(cairo, width);
    cairo_stroke(cairo);
  }
  // An empty function means a plain circle or disc, with no mark.
  if (mark) mark();
  // Popping the group also restores the state saved by the push, so the paint does not run with
  // CLEAR still set.
  cairo_pop_group_to_source(cairo);
  cairo_paint(cairo);
}

void chevron(cairo_t* cairo, bool left, double stroke) {
  cairo_set_line_width(cairo, 2.6 * stroke);
  cairo_new_path(cairo);
  // The tip is on the side pointed to: x runs from 15 to 8 for left and from 9 to 16 for right.
  double tip = left ? 8 : 16, arms = left ? 15 : 9;
  cairo_move_to(cairo, arms, 4);
  cairo_line_to(cairo, tip, 12);
  cairo_line_to(cairo, arms, 20);
  cairo_stroke(cairo);
}

void bar(cairo_t* cairo, bool vertical, double stroke) {
  cairo_set_line_width(cairo, 2.4 * stroke);
  cairo_new_path(cairo);
  cairo_move_to(cairo, 2, 12);
  cairo_line_to(cairo, 22, 12);
  if (vertical) {
    cairo_move_to(cairo, 12, 2);
    cairo_line_to(cairo, 12, 22);
  }
  cairo_stroke(cairo);
}

const std::map<std::string, Symbol>& table() {
  // The lambdas handed to circled capture by reference, which holds because circled calls the mark
  // before it returns.
  static const std::map<std::string, Symbol> symbols = {
      {"xmark", {0.88, 0.88, [](cairo_t* c, double s) { cross(c, 5, 2.2 * s); }}},
      {"xmark.circle",
       {1.2, 1.2,
        [](cairo_t* c, double s) { circled(c, false, s, [&] { cross(c, 8, 2.2 * s); }); }}},
      {"xmark.circle.fill",
       {1.2, 1.2,
        [](cairo_t* c, double s) { circled(c, true, s, [&] { cross(c, 8, 2.2 * s); }); }}},
      {"star", {1.12, 1.06, [](cairo_t* c, double s) { star(c, false, s); }}},
      {"star.fill", {1.12, 1.06, [](cairo_t* c, double s) { star(c, true, s); }}},
      {"checkmark", {0.88, 0.88, [](cairo_t* c, double s) { check(c, 1, 2.4 * s); }}},
      {"checkmark.circle",
       {1.2, 1.2,
        [](cairo_t* c, double s) { circled(c, false, s, [&] { check(c, 0.5, 2.2 * s); }); }}},
      {"checkmark.circle.fill",
       {1.2, 1.2,
        [](cairo_t* c, double s) { circled(c, true, s, [&] { check(c, 0.5, 2.2 * s); }); }}},
      {"circle", {1.2, 1.2, [](cairo_t* c, double s) { circled(c, false, s, nullptr); }}},
      {"circle.fill", {1.2, 1.2, [](cairo_t* c, double s) { circled(c, true, s, nullptr); }}},
      {"chevron.left", {0.62, 1.0, [](cairo_t* c, double s) { chevron(c, true, s); }}},
      {"chevron.right", {0.62, 1.0, [](cairo_t* c, double s) { chevron(c, false, s); }}},
      // The directional forms, drawn left to right; a right-to-left viewer mirrors them.
      {"chevron.backward", {0.62, 1.0, [](cairo_t* c, double s) { chevron(c, true, s); }}},
      {"chevron.forward", {0.62, 1.0, [](cairo_t* c, double s) { chevron(c, false, s); }}},
      {"plus", {0.88, 0.88, [](cairo_t* c, double s) { bar(c, true, s); }}},
      {"minus", {0.88, 0.88, [](cairo_t* c, double s) { bar(c, false, s); }}},
  };
  return symbols;
}

}  // namespace

bool SymbolShapes::contains(const std::string& name) { return table().count(name) > 0; }

bool SymbolShapes::isDirectional(const std::string& name) {
  // The suffix alone is not enough: the name must be in the table, and "chevron.left" keeps its
  // direction.
  return contains(name) && (name.ends_with(".backward") || name.ends_with(".forward"));
}

std::optional<CGSize> SymbolShapes::naturalSize(const std::string& name, double pointSize) {
  auto found = table().find(name);
  if (found == table().end()) return std::nullopt;
  return CGSize{pointSize * found->second.width, pointSize * found->second.height};
}

bool SymbolShapes::draw(CGContext& context, const std::string& name, const CGRect& box,
                        const CGColor& color, int weight) {
  auto found = table().find(name);
  if (found == table().end()) return false;
  // Scaled to the box's height: narrow symbols (chevrons) keep their shape in their narrow box.
  double side = box.size.height;
  // Written as a negation so that NaN is caught too; a zero or non-finite scale would put the
  // cairo context in a lasting error state. True here means the name is known, not that something
  // was drawn.
  if (!(side > 0) || !std::isfinite(side)) return true;
  auto rgba = color.components();
  if (!rgba) return true;
  cairo_t* cairo = context.cairo();
  cairo_save(cairo);
  // Four components are red, green, blue and alpha; two are a grey level and alpha.
  if (rgba->size() == 4) {
    cairo_set_source_rgba(cairo, (*rgba)[0], (*rgba)[1], (*rgba)[2], (*rgba)[3]);
  } else if (rgba->size() == 2) {
    cairo_set_source_rgba(cairo, (*rgba)[0], (*rgba)[0], (*rgba)[0], (*rgba)[1]);
  }
  cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cairo, CAIRO_LINE_JOIN_ROUND);
  double scale = side / kDesign;
  // The offset is in the box's units, so it comes before the scale. For a chevron in a 10.54 by 17
  // box it is -3.23 across, which centres the 17-point square over the narrower box.
  cairo_translate(cairo, box.origin.x + (box.size.width - side) / 2,
                  box.origin.y + (box.size.height - side) / 2);
  cairo_scale(cairo, scale, scale);
  // Bold and heavier weights thicken the strokes, as the symbol font's weights do.
  found->second.draw(cairo, weight >= 600 ? 1.35 : 1.0);
  cairo_restore(cairo);
  return true;
}

std::vector<std::string> SymbolShapes::names() {
  std::vector<std::string> all;
  // The names come out in the map's sorted order, not in the order the table lists them.
  for (const auto& [name, symbol] : table()) all.push_back(name);
  return all;
}

}  // namespace platform
