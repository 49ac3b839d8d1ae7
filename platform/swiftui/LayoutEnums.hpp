#pragma once

namespace platform::swiftui {

// The axes a scroll view or stack works along.
enum class Axis { horizontal, vertical };

// The reading direction of the environment: it decides which side leading is.
enum class LayoutDirection { leftToRight, rightToLeft };

// How the lines of a multi-line text are aligned with one another.
enum class TextAlignment { leading, center, trailing };

// How an image fills the space of an aspect-ratio frame: wholly inside it, or covering it.
enum class ContentMode { fit, fill };

// The shape of rounded corners: circular arcs, or the smoother continuous curve whose curvature
// grows gradually from the straight edge.
enum class RoundedCornerStyle { circular, continuous };

// How a view's pixels combine with what is drawn beneath them.
enum class BlendMode {
  normal,
  multiply,
  screen,
  overlay,
  darken,
  lighten,
  colorDodge,
  colorBurn,
  softLight,
  hardLight,
  difference,
  exclusion,
  hue,
  saturation,
  color,
  luminosity,
  sourceAtop,
  destinationOver,
  destinationOut,
  plusDarker,
  plusLighter
};

// How a resizable image fills its space: stretching, or repeating its middle part.
enum class ImageResizingMode { stretch, tile };

// Views of a lazy stack that stay pinned while scrolling (none are supported beyond the option).
enum class PinnedScrollableViews { none, sectionHeaders, sectionFooters };

}  // namespace platform::swiftui
