#pragma once

#include <functional>

#include "platform/quartz/CGGeometry.hpp"
#include "platform/swiftui/UnitPoint.hpp"
#include "platform/swiftui/ViewLayout.hpp"

namespace platform {
class CGContext;
}

namespace platform::swiftui {

// Draws laid-out views through the quartz backend (cairo and pango), back to front: texts with
// their font, colour and alignment; symbol images as vector shapes sized to their font; colours,
// gradients and shapes filling their frames; backgrounds behind and overlays in front of their
// content; clip shapes (antialiased), masks (by alpha), blend modes and opacity applied to the
// whole content they modify; scroll views clipped to their frame with their content moved by the
// scroll offset.
//
// `adjust`, when given, is asked for each element's frame and may return another (the animation
// timeline gives the presentation frame at the current time), and for each opacity.
class ViewRenderer {
 public:
  struct Presentation {
    // The frame to draw `element` at (default: its laid-out frame).
    std::function<CGRect(const PlacedView& element)> frame;
    // The opacity to draw an opacity modifier with (default: the modifier's).
    std::function<double(const PlacedView& element, double modelOpacity)> opacity;
    // The start and end points to draw a gradient with (default: the gradient's).
    std::function<std::pair<UnitPoint, UnitPoint>(const PlacedView& element, UnitPoint start,
                                                  UnitPoint end)>
        gradientPoints;
  };

  ViewRenderer(ViewLayout& layout, Presentation presentation = {})
      : layout_(layout), presentation_(std::move(presentation)) {}

  // Draws `element` and everything inside it into `context`.
  void draw(const PlacedView& element, CGContext& context);

 private:
  void drawModified(const PlacedView& element, CGContext& context);
  void drawPrimitive(const PlacedView& element, CGContext& context);
  void drawChildren(const PlacedView& element, CGContext& context);
  CGRect frameOf(const PlacedView& element) const;

  ViewLayout& layout_;
  Presentation presentation_;
};

// The Button node whose drawn frame contains `point`, topmost first (what a tap there presses):
// later-drawn views win over earlier ones, overlays over their content; points outside a scroll
// view's frame or a clip shape reach nothing inside it. Null when no button is there.
const ViewNode* buttonAtPoint(const PlacedView& root, CGPoint point);

}  // namespace platform::swiftui
