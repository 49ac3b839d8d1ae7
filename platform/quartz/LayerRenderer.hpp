#pragma once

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
// that opacity, so overlapping sublayers do not show through one another.
class LayerRenderer {
 public:
  // Renders `layer` and its sublayers with the layer's bounds origin at the context's origin.
  static void renderTree(CALayer& layer, CGContext& context);

  // Adds the path of `rect` with corners rounded by `radius` (clamped to half the shorter side) to
  // cairo's current path.
  static void addRoundedRectPath(cairo_t* cairo, const CGRect& rect, double radius);

 private:
  // Renders `layer` placed at its frame in the coordinate space currently set on the context.
  static void renderPlaced(CALayer& layer, CGContext& context);
  // Draws background, content, sublayers and border in the layer's bounds coordinates.
  static void renderContents(CALayer& layer, CGContext& context);
};

}  // namespace platform
