#include "platform/quartz/LayerRenderer.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/quartz/CALayer.hpp"
#include "platform/quartz/CGContext.hpp"

namespace platform {

namespace {

bool isFinite(const CGRect& r) {
  return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
         std::isfinite(r.size.height);
}

}  // namespace

void LayerRenderer::addRoundedRectPath(cairo_t* cairo, const CGRect& rect, double radius) {
  CGRect r = CGRectStandardize(rect);
  // A NaN or infinite rectangle has no path: in cairo it would poison the whole context.
  if (!isFinite(r)) return;
  double x = r.origin.x, y = r.origin.y, w = r.size.width, h = r.size.height;
  // std::clamp lets a NaN through, because its comparisons are all false, and the arcs would then
  // receive it; it has to become 0 first.
  if (std::isnan(radius)) radius = 0;
  // A radius of 30 on a 100 by 40 rectangle becomes 20, where the two arcs on each short side just
  // meet.
  radius = std::clamp(radius, 0.0, std::min(w, h) / 2);
  if (radius <= 0) {
    CGRect visible = cairoVisibleRect(cairo, r).value_or(CGRectZero);
    if (!CGRectIsEmpty(visible)) {
      cairo_rectangle(cairo, visible.origin.x, visible.origin.y, visible.size.width,
                      visible.size.height);
    }
    return;
  }
  if (radius <= 0) {
    cairo_rectangle(cairo, x, y, w, h);
    return;
  }
  constexpr double quarter = std::numbers::pi / 2;
  // Drops the current point, so no line runs from an earlier path to the first arc. cairo_arc
  // joins each later arc to the one before with a straight line, which supplies the edges; with y
  // growing downwards the angles run clockwise from the top right corner.
  cairo_new_sub_path(cairo);
  cairo_arc(cairo, x + w - radius, y + radius, radius, -quarter, 0);
  cairo_arc(cairo, x + w - radius, y + h - radius, radius, 0, quarter);
  cairo_arc(cairo, x + radius, y + h - radius, radius, quarter, 2 * quarter);
  cairo_arc(cairo, x + radius, y + radius, radius, 2 * quarter, 3 * quarter);
  cairo_close_path(cairo);
}

void LayerRenderer::renderTree(CALayer& model, CGContext& context) {
  // What is drawn is the presentation: the model's values with its running animations applied.
  std::shared_ptr<CALayer> presentation;
  if (!model.animationKeys().empty()) presentation = model.presentationLayer();
  CALayer& layer = presentation ? *presentation : model;
  if (layer.isHidden() || layer.opacity() <= 0) return;
  CGRect bounds = layer.bounds();
  // A layer whose geometry is NaN or infinite is skipped with its sublayers: cairo would refuse
  // the transform and stop drawing everything else into the context.
  if (!isFinite(bounds)) return;
  cairo_t* cairo = context.cairo();
  context.saveGState();
  cairo_translate(cairo, -bounds.origin.x, -bounds.origin.y);
  bool grouped = layer.opacity() < 1;
  if (grouped) cairo_push_group(cairo);
  if (layer.mask()) {
    renderMasked(layer, context);
  } else {
    renderContents(layer, context);
  }
  if (grouped) {
    // Popping makes the group the current source; the restore below brings the former source back.
    cairo_pop_group_to_source(cairo);
    cairo_paint_with_alpha(cairo, layer.opacity());
  }
  context.restoreGState();
}

void LayerRenderer::renderPlaced(CALayer& layer, CGContext& context) {
  // Each level of the tree takes a few frames of the stack: past the stated depth, sublayers are
  // left out rather than risking the stack of whichever thread draws.
  static thread_local std::size_t depth = 0;
  if (depth >= kMaximumDrawnDepth) return;
  ++depth;
  renderPlacedWithinDepth(layer, context);
  --depth;
}

void LayerRenderer::renderPlacedWithinDepth(CALayer& layer, CGContext& context) {
  std::shared_ptr<CALayer> presentation;
  if (!layer.animationKeys().empty()) presentation = layer.presentationLayer();
  const CALayer& shown = presentation ? *presentation : layer;
  if (shown.isHidden() || shown.opacity() <= 0) return;
  CGRect frame = shown.frame();
  if (!isFinite(frame)) return;
  context.saveGState();
  cairo_translate(context.cairo(), frame.origin.x, frame.origin.y);
  renderTree(layer, context);
  context.restoreGState();
}

void LayerRenderer::renderMasked(CALayer& layer, CGContext& context) {
  // Masks of masks nest; a chain that loops back is cut off rather than followed forever.
  static thread_local int depth = 0;
  constexpr int kDeepestMask = 16;
  // The counter also covers masked layers reached through sublayers. At the limit nothing is
  // drawn, so a mask cut off here leaves what it gates invisible.
  if (depth >= kDeepestMask) return;
  ++depth;
  cairo_t* cairo = context.cairo();
  cairo_push_group(cairo);
  renderContents(layer, context);
  cairo_pattern_t* content = cairo_pop_group(cairo);
  cairo_push_group(cairo);
  // A hidden or fully transparent mask draws nothing, and the empty group then gates away the
  // whole content.
  renderPlaced(*layer.mask(), context);
  cairo_pattern_t* mask = cairo_pop_group(cairo);
  cairo_set_source(cairo, content);
  cairo_mask(cairo, mask);
  // cairo_pop_group gave both patterns to this method, and the source holds a reference of its
  // own, so these two are dropped here.
  cairo_pattern_destroy(mask);
  cairo_pattern_destroy(content);
  --depth;
}

void LayerRenderer::renderContents(CALayer& layer, CGContext& context) {
  cairo_t* cairo = context.cairo();
  CGRect bounds = layer.bounds();
  double radius = layer.cornerRadius();

  if (const auto& background = layer.backgroundColor()) {
    setCairoSourceColor(cairo, *background);
    addRoundedRectPath(cairo, bounds, radius);
    cairo_fill(cairo);
  }

  context.saveGState();
  if (layer.masksToBounds()) {
    // The fill used up the background's path, so the outline is built again. If it comes out
    // empty, the clip hides content and sublayers.
    addRoundedRectPath(cairo, bounds, radius);
    cairo_clip(cairo);
  }
  layer.drawInContext(context);
  // Copy: drawing code must not be able to invalidate the iteration.
  auto sublayers = layer.sublayers();
  for (const auto& sublayer : sublayers) {
    if (!sublayer->isServingAsMask()) renderPlaced(*sublayer, context);
  }
  context.restoreGState();

  if (layer.borderWidth() > 0 && std::isfinite(layer.borderWidth()) && layer.borderColor()) {
    double half = layer.borderWidth() / 2;
    setCairoSourceColor(cairo, *layer.borderColor());
    cairo_set_line_width(cairo, layer.borderWidth());
    // A stroke straddles its path, so insetting by half keeps the border inside the bounds. For
    // 100 by 50 bounds, a border of 4 and a radius of 10, the path is 96 by 46 at (2, 2) with
    // radius 8, and its outer edge has radius 10 again.
    addRoundedRectPath(cairo, CGRectInset(bounds, half, half), std::max(0.0, radius - half));
    cairo_stroke(cairo);
  }
}

}  // namespace platform
