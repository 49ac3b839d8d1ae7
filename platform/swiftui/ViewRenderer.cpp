/*
 * Paints a tree of placed views with cairo and finds the button under a point in such a tree. draw
 * sends elements with a level above zero to drawModified and the rest to drawPrimitive; both come
 * back to it through drawChildren, so the tree is painted depth first and back to front. Clips,
 * masks, blending and opacity wrap that walk in a saved state or a cairo group, which has to be
 * closed in the reverse order of opening. The presentation callbacks can replace frames, opacities
 * and gradient points for drawing. hitTest walks children in reverse, so what is painted last is
 * tried first.
 */
#include "platform/swiftui/ViewRenderer.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/quartz/CGContext.hpp"
#include "platform/quartz/TextLayout.hpp"
#include "platform/swiftui/Image.hpp"
#include "platform/swiftui/LinearGradient.hpp"
#include "platform/swiftui/NodeModifiers.hpp"
#include "platform/swiftui/Shape.hpp"
#include "platform/swiftui/Text.hpp"
#include "platform/uikit/UIImage.hpp"

namespace platform::swiftui {

namespace {

// Clamps to 0..1: 1.3 gives 1 and -0.2 gives 0. NaN fails the comparison and gives 0 too.
double unit(double v) { return v >= 0 ? std::min(v, 1.0) : 0.0; }

void setSource(cairo_t* cairo, const Color& color) {
  Color::Resolved c = color.resolve();
  cairo_set_source_rgba(cairo, unit(c.red), unit(c.green), unit(c.blue), unit(c.opacity));
}

// Turns down NaN, infinities and origins or sizes that reach 1e7; draw then skips the element with
// its whole subtree.
bool finite(const CGRect& r) {
  return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
         std::isfinite(r.size.height) && std::fabs(r.origin.x) < 1e7 &&
         std::fabs(r.origin.y) < 1e7 && r.size.width < 1e7 && r.size.height < 1e7;
}

// Leaves the path in the context for the caller to fill or clip. Starting a new path keeps
// leftovers of an earlier one out. A curve stores its two control points first and its end point
// last.
void addPath(cairo_t* cairo, const ShapePath& path) {
  cairo_new_path(cairo);
  for (const auto& e : path.elements) {
    switch (e.op) {
      case ShapePath::Op::move:
        cairo_move_to(cairo, e.points[0].x, e.points[0].y);
        break;
      case ShapePath::Op::line:
        cairo_line_to(cairo, e.points[0].x, e.points[0].y);
        break;
      case ShapePath::Op::curve:
        cairo_curve_to(cairo, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y,
                       e.points[2].x, e.points[2].y);
        break;
      case ShapePath::Op::close:
        cairo_close_path(cairo);
        break;
    }
  }
}

cairo_operator_t operatorFor(BlendMode mode) {
  switch (mode) {
    case BlendMode::normal:
      return CAIRO_OPERATOR_OVER;
    case BlendMode::multiply:
      return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::screen:
      return CAIRO_OPERATOR_SCREEN;
    case BlendMode::overlay:
      return CAIRO_OPERATOR_OVERLAY;
    case BlendMode::darken:
      return CAIRO_OPERATOR_DARKEN;
    case BlendMode::lighten:
      return CAIRO_OPERATOR_LIGHTEN;
    case BlendMode::colorDodge:
      return CAIRO_OPERATOR_COLOR_DODGE;
    case BlendMode::colorBurn:
      return CAIRO_OPERATOR_COLOR_BURN;
    case BlendMode::softLight:
      return CAIRO_OPERATOR_SOFT_LIGHT;
    case BlendMode::hardLight:
      return CAIRO_OPERATOR_HARD_LIGHT;
    case BlendMode::difference:
      return CAIRO_OPERATOR_DIFFERENCE;
    case BlendMode::exclusion:
      return CAIRO_OPERATOR_EXCLUSION;
    case BlendMode::hue:
      return CAIRO_OPERATOR_HSL_HUE;
    case BlendMode::saturation:
      return CAIRO_OPERATOR_HSL_SATURATION;
    case BlendMode::color:
      return CAIRO_OPERATOR_HSL_COLOR;
    case BlendMode::luminosity:
      return CAIRO_OPERATOR_HSL_LUMINOSITY;
    case BlendMode::sourceAtop:
      return CAIRO_OPERATOR_ATOP;
    case BlendMode::destinationOver:
      return CAIRO_OPERATOR_DEST_OVER;
    case BlendMode::destinationOut:
      return CAIRO_OPERATOR_DEST_OUT;
    // Cairo has no darker-sum operator; multiply is the nearest darkening one.
    case BlendMode::plusDarker:
      return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::plusLighter:
      return CAIRO_OPERATOR_ADD;
  }
  return CAIRO_OPERATOR_OVER;
}

// --- symbols -------------------------------------------------------------------------------------

void starPath(cairo_t* cairo, double cx, double cy, double outer, double inner) {
  cairo_new_path(cairo);
  for (int i = 0; i < 10; ++i) {
    // Starts straight up, as y grows downwards, and turns 36 degrees a step: even steps are the
    // five tips, odd ones the notches.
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

// Both bars are in one path, so a single stroke paints them and a translucent colour doesn't
// darken where they cross.
void crossPath(cairo_t* cairo, double cx, double cy, double half) {
  cairo_new_path(cairo);
  cairo_move_to(cairo, cx - half, cy - half);
  cairo_line_to(cairo, cx + half, cy + half);
  cairo_move_to(cairo, cx + half, cy - half);
  cairo_line_to(cairo, cx - half, cy + half);
}

// Draws the named symbol centred in `box`, sized mainly by its shorter side. A name that matches
// no branch paints nothing.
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
  // "star.fill" gives the base "star" with `filled` set. The length test keeps substr in range for
  // short names.
  bool filled = name.size() > 5 && name.substr(name.size() - 5) == ".fill";
  std::string base = filled ? name.substr(0, name.size() - 5) : name;
  if (base == "star") {
    // With side 20 and stroke 2 the tips lie 9.4 from the centre. A star reaches further above its
    // centre than below, so it is moved down a little to even out the margins.
    double outer = side * 0.5 - stroke * 0.3;
    starPath(cairo, cx, cy + side * 0.03, outer, outer * 0.5);
    if (filled) {
      // Keeps the path for the stroke below, which rounds the tips and adds 0.3 of a stroke: 9.4 +
      // 0.6 fills the half side of 10.
      cairo_fill_preserve(cairo);
      cairo_set_line_width(cairo, stroke * 0.6);
    }
    cairo_stroke(cairo);
  } else if (base == "xmark") {
    // The round caps reach half a stroke past each end, so with side 20 and stroke 2 the arms stop
    // at 9 to end at 10.
    crossPath(cairo, cx, cy, side * 0.5 - stroke / 2);
    cairo_stroke(cairo);
  } else if (base == "circle" || base == "xmark.circle" || base == "checkmark.circle") {
    double r = side / 2 - (filled ? 0 : stroke / 2);
    // In a group of its own, the clear operator erases only the disc and not what was painted
    // beneath the symbol. Popping the group also brings back the earlier operator and line width.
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
    // At 1 the tip lies left of the centre and the open ends right; -1 mirrors that.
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
  // Transforms act on the drawn image in reverse order of these calls: pixels become points, the
  // source origin moves to zero, then the part is stretched and moved to the target. A source from
  // x 10 to 30 and a target from 100 to 160 give a factor of 3, so image point 10 lands on 100 and
  // point 30 on 160.
  cairo_translate(cairo, target.origin.x, target.origin.y);
  if (!tile) {
    cairo_scale(cairo, target.size.width / source.size.width,
                target.size.height / source.size.height);
  }
  cairo_translate(cairo, -source.origin.x, -source.origin.y);
  cairo_scale(cairo, 1 / pixelsPerPoint, 1 / pixelsPerPoint);
  cairo_set_source_surface(cairo, bitmap.cairoSurface(), 0, 0);
  // Filter and extend belong to the pattern, so they are set after the surface becomes the source.
  // The context owns this pattern, so it isn't destroyed here. Padding keeps stretched borders
  // from fading into transparency.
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
    // A fixed-size image keeps its natural size from the frame's origin, even when the frame is
    // smaller or larger.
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
  // Each axis is judged alone, so dropping the horizontal caps leaves the vertical ones in place.
  if (left + right >= natural.width || left + right > frame.size.width) left = right = 0;
  if (top + bottom >= natural.height || top + bottom > frame.size.height) top = bottom = 0;
  // Cut lines in the image, matched below by those in the frame. An image 30 wide with caps of 10,
  // in a frame 100 wide at x 0, gives 0, 10, 20, 30 against 0, 10, 90, 100: the middle grows from
  // 10 to 80. Zero caps give empty outer parts, which paintPart skips.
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

void drawGradient(cairo_t* cairo, const LinearGradient& gradient, const CGRect& frame,
                  UnitPoint start, UnitPoint end) {
  // Unit points scale with the frame: start.x 0.25 in a frame at x 20 and 200 wide gives 70.
  CGPoint a{frame.origin.x + start.x * frame.size.width,
            frame.origin.y + start.y * frame.size.height};
  CGPoint b{frame.origin.x + end.x * frame.size.width, frame.origin.y + end.y * frame.size.height};
  // One NaN or infinity makes the whole sum non-finite, so a single test covers all four values.
  if (!std::isfinite(a.x + a.y + b.x + b.y)) return;
  cairo_pattern_t* pattern = cairo_pattern_create_linear(a.x, a.y, b.x, b.y);
  for (const auto& stop : gradient.gradient().stops) {
    Color::Resolved c = stop.color.resolve();
    // std::clamp would let NaN through, so non-finite locations are replaced first.
    double location = std::isfinite(stop.location) ? std::clamp(stop.location, 0.0, 1.0) : 0;
    cairo_pattern_add_color_stop_rgba(pattern, location, unit(c.red), unit(c.green), unit(c.blue),
                                      unit(c.opacity));
  }
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_save(cairo);
  cairo_set_source(cairo, pattern);
  cairo_rectangle(cairo, frame.origin.x, frame.origin.y, frame.size.width, frame.size.height);
  cairo_fill(cairo);
  cairo_restore(cairo);
  // The context took its own reference when the source was set; this releases the one from
  // creation.
  cairo_pattern_destroy(pattern);
}

}  // namespace

CGRect ViewRenderer::frameOf(const PlacedView& element) const {
  return presentation_.frame ? presentation_.frame(element) : element.frame;
}

void ViewRenderer::draw(const PlacedView& element, CGContext& context) {
  if (!element.node || !finite(frameOf(element))) return;
  if (element.level > 0) {
    drawModified(element, context);
  } else {
    drawPrimitive(element, context);
  }
}

// Mask children are left out because drawModified paints them separately, for their alpha only.
void ViewRenderer::drawChildren(const PlacedView& element, CGContext& context) {
  for (const auto& child : element.children) {
    if (child.role != PlacedView::Role::mask) draw(child, context);
  }
}

// Each case below draws the children itself and returns. Any other modifier has no effect of its
// own here and only passes on to its children.
void ViewRenderer::drawModified(const PlacedView& element, CGContext& context) {
  cairo_t* cairo = context.cairo();
  const NodeModifier* modifier = element.modifier();
  CGRect frame = frameOf(element);
  if (const auto* clip = dynamic_cast<const ClipShapeModifier*>(modifier)) {
    const auto* shape = dynamic_cast<const Shape*>(&clip->shape.wrapped());
    // A new clip can only narrow the present one, so the saved state is the way to undo it after
    // the children are drawn.
    context.saveGState();
    if (shape) {
      addPath(cairo, shape->path(frame));
      cairo_set_fill_rule(cairo, clip->eoFill ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
      cairo_set_antialias(cairo, CAIRO_ANTIALIAS_DEFAULT);
      cairo_clip(cairo);
    }
    drawChildren(element, context);
    context.restoreGState();
    return;
  }
  if (dynamic_cast<const MaskModifier*>(modifier)) {
    const PlacedView* mask = nullptr;
    for (const auto& child : element.children) {
      if (child.role == PlacedView::Role::mask) mask = &child;
    }
    // Content and mask go to separate layers, and the first is then painted through the alpha of
    // the second. Without a mask child the second layer stays empty and nothing shows.
    cairo_push_group(cairo);
    drawChildren(element, context);
    cairo_pattern_t* content = cairo_pop_group(cairo);
    cairo_push_group(cairo);
    if (mask) draw(*mask, context);
    cairo_pattern_t* alpha = cairo_pop_group(cairo);
    cairo_save(cairo);
    cairo_set_source(cairo, content);
    cairo_mask(cairo, alpha);
    cairo_restore(cairo);
    cairo_pattern_destroy(alpha);
    cairo_pattern_destroy(content);
    return;
  }
  if (const auto* blend = dynamic_cast<const BlendModeModifier*>(modifier)) {
    // The children combine with each other inside the group, and only the finished result meets
    // the backdrop through the blend operator.
    cairo_push_group(cairo);
    drawChildren(element, context);
    cairo_pop_group_to_source(cairo);
    cairo_save(cairo);
    cairo_set_operator(cairo, operatorFor(blend->mode));
    cairo_paint(cairo);
    cairo_restore(cairo);
    return;
  }
  if (const auto* opacity = dynamic_cast<const OpacityModifier*>(modifier)) {
    double alpha =
        presentation_.opacity ? presentation_.opacity(element, opacity->opacity) : opacity->opacity;
    // The callback may return a value outside 0..1. At zero the whole subtree is skipped.
    alpha = unit(alpha);
    if (alpha <= 0) return;
    // Fading the group rather than each child keeps overlaps intact: at 0.5, an opaque front child
    // still hides the one behind it.
    cairo_push_group(cairo);
    drawChildren(element, context);
    cairo_pop_group_to_source(cairo);
    cairo_paint_with_alpha(cairo, alpha);
    return;
  }
  drawChildren(element, context);
}

// Goes by the type of the node's source value; the typed branches paint and return without
// visiting children. Kinds that match nothing are plain containers here.
void ViewRenderer::drawPrimitive(const PlacedView& element, CGContext& context) {
  cairo_t* cairo = context.cairo();
  const ViewNode& node = *element.node;
  CGRect frame = frameOf(element);
  if (const auto* text = node.sourceAs<Text>()) {
    // A hair of slack, so the drawn text breaks its lines exactly where it was measured.
    const TextLayout& layout = layout_.textLayout(node, frame.size.width + 0.01);
    Color::Resolved c = text->foreground().resolve();
    layout.draw(context, frame.origin, TextColor{c.red, c.green, c.blue, c.opacity});
    return;
  }
  if (const auto* image = node.sourceAs<Image>()) {
    if (!image->symbolName().empty()) {
      drawSymbol(cairo, image->symbolName(), frame, image->symbolFont(), image->foreground());
    } else {
      drawBitmap(cairo, *image, frame);
    }
    return;
  }
  if (const auto* color = node.sourceAs<Color>()) {
    cairo_save(cairo);
    setSource(cairo, *color);
    cairo_rectangle(cairo, frame.origin.x, frame.origin.y, frame.size.width, frame.size.height);
    cairo_fill(cairo);
    cairo_restore(cairo);
    return;
  }
  if (const auto* gradient = node.sourceAs<LinearGradient>()) {
    auto points =
        presentation_.gradientPoints
            ? presentation_.gradientPoints(element, gradient->startPoint(), gradient->endPoint())
            : std::pair{gradient->startPoint(), gradient->endPoint()};
    drawGradient(cairo, *gradient, frame, points.first, points.second);
    return;
  }
  if (const auto* shape = node.sourceAs<Shape>()) {
    cairo_save(cairo);
    setSource(cairo, shape->fillColor().value_or(Color::primary()));
    addPath(cairo, shape->path(frame));
    cairo_fill(cairo);
    cairo_restore(cairo);
    return;
  }
  if (node.kind == "ScrollView") {
    // The clip has to come off after the children, or later siblings would be cut to this frame
    // too.
    context.saveGState();
    context.clipToRect(frame);
    drawChildren(element, context);
    context.restoreGState();
    return;
  }
  drawChildren(element, context);
}

namespace {

// Returns the button hit by `point` in this subtree, or null. Rejecting an element rejects
// everything inside it, so a button sticking out of a clip shape or scroll frame can't be reached
// there.
const ViewNode* hitTest(const PlacedView& element, CGPoint point) {
  if (!element.node || element.role == PlacedView::Role::mask) return nullptr;
  const NodeModifier* modifier = element.modifier();
  if (const auto* clip = dynamic_cast<const ClipShapeModifier*>(modifier)) {
    const auto* shape = dynamic_cast<const Shape*>(&clip->shape.wrapped());
    if (shape && !shape->path(element.frame).contains(point)) return nullptr;
  }
  if (element.level == 0 && element.node->kind == "ScrollView" &&
      !CGRectContainsPoint(element.frame, point)) {
    return nullptr;
  }
  // Children are tried before the element itself, so a button inside another button's label wins
  // over the outer one.
  for (auto child = element.children.rbegin(); child != element.children.rend(); ++child) {
    if (const ViewNode* hit = hitTest(*child, point)) return hit;
  }
  // A button is tapped inside its label; padding and frames applied to the button from outside
  // are not part of it.
  if (element.node->kind == "Button" && element.level == 0 &&
      CGRectContainsPoint(element.frame, point)) {
    return element.node;
  }
  return nullptr;
}

}  // namespace

// The result points at the node the placed tree refers to, not at a copy, so it is usable only
// while that node lives.
const ViewNode* buttonAtPoint(const PlacedView& root, CGPoint point) {
  return hitTest(root, point);
}

}  // namespace platform::swiftui
