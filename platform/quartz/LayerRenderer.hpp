#pragma once

#include <cstddef>

#include "platform/quartz/CGGeometry.hpp"

typedef struct _cairo cairo_t;

namespace platform {

class CALayer;
class CGContext;

// Draws layer trees through cairo: the one drawing backend of the platform.
//
// For each visible layer (not hidden, opacity above 0), back to front: the background colour fills
// the bounds (rounded by cornerRadius), then the layer's own content (drawInContext), then its
// sublayers in order, then its border. With masksToBounds, content and sublayers are clipped to the
// rounded bounds. A layer with opacity below 1 is drawn into a group first and composited with
// that opacity, so overlapping sublayers do not show through one another. A layer whose bounds or
// frame is NaN or infinite is skipped with its sublayers, so that it cannot spoil the context for
// the layers drawn after it. Each layer is drawn as its presentation layer shows it at the current
// moment of the platform clock; a layer with a mask is drawn gated by the mask's alpha, and a layer
// serving as a mask is not drawn in its own place.
//
// Depth: sublayers are drawn down to kMaximumDrawnDepth levels below the layer rendered; deeper
// ones are left out (with their sublayers), so that drawing a tree of any depth stays within a
// bounded stack on any thread.
class LayerRenderer {
 public:
  static constexpr std::size_t kMaximumDrawnDepth = 256;

  // Renders `layer` and its sublayers with the layer's bounds origin at the context's origin.
  static void renderTree(CALayer& layer, CGContext& context);

  // Adds the path of `rect` with corners rounded by `radius` (clamped to half the shorter side; NaN
  // counts as 0) to cairo's current path. A NaN or infinite rectangle adds nothing; a square one
  // is cut to the current clip so that huge rectangles stay within cairo's coordinate range.
  static void addRoundedRectPath(cairo_t* cairo, const CGRect& rect, double radius);

 private:
  // Renders `layer` placed at its frame in the coordinate space currently set on the context,
  // unless that is deeper than kMaximumDrawnDepth.
  static void renderPlaced(CALayer& layer, CGContext& context);
  static void renderPlacedWithinDepth(CALayer& layer, CGContext& context);
  // Draws the contents of a layer with a mask, gated by the alpha of the mask's drawing.
  static void renderMasked(CALayer& layer, CGContext& context);
  // Draws background, content, sublayers and border in the layer's bounds coordinates.
  static void renderContents(CALayer& layer, CGContext& context);
};

}  // namespace platform
