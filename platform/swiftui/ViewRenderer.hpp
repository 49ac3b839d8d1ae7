#pragma once

#include <functional>
#include <optional>
#include <utility>

#include "platform/quartz/CGGeometry.hpp"
#include "platform/swiftui/UnitPoint.hpp"
#include "platform/swiftui/ViewLayout.hpp"

namespace platform {
class CGContext;
}

namespace platform::swiftui {

// Draws laid-out views through the quartz backend (cairo and pango), back to front. What an
// element draws is its LayoutKind's business (texts, symbols, bitmaps, colours, gradients and
// shapes; clips, masks, blend modes and opacity applied to the content they modify; scroll views
// clipped to their frame); the renderer walks the tree and gives the kinds the presentation.
//
// `presentation`, when given, is asked for each element's frame and may return another (the
// animation timeline gives the presentation frame at the current time), for each opacity, for
// gradient points, and for how views coming in or going out are drawn (faded, moved, scaled).
// How a view in the middle of an insertion or removal transition is drawn: its picture scaled by
// `scale` and moved by `translation` (a point p is drawn at scale * p + translation, in the root's
// coordinates), composited at `opacity`.
struct TransitionLook {
  double opacity = 1;
  double scale = 1;
  CGPoint translation;
};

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
    // How to draw an element that is coming in or going out (absent: as it is).
    std::function<std::optional<TransitionLook>(const PlacedView& element)> transition;
  };

  ViewRenderer(ViewLayout& layout, Presentation presentation = {})
      : layout_(layout), presentation_(std::move(presentation)) {}

  // Draws `element` and everything inside it into `context`.
  void draw(const PlacedView& element, CGContext& context);

  // --- for layout kinds ------------------------------------------------------------------------
  // Draws `element` into the context being drawn.
  void draw(const PlacedView& element);
  // Draws the children of `element` (masks excepted: their modifier draws them).
  void drawChildren(const PlacedView& element);
  // The frame to draw `element` at now.
  CGRect frameOf(const PlacedView& element) const;
  CGContext& context() { return *context_; }
  ViewLayout& layout() { return layout_; }
  const Presentation& presentation() const { return presentation_; }

 private:
  // Draws `element`, presented at `frame`, as `look` shows it.
  void drawTransitioning(const PlacedView& element, const CGRect& frame,
                         const TransitionLook& look);

  ViewLayout& layout_;
  Presentation presentation_;
  CGContext* context_ = nullptr;
};

// The Button node whose laid-out frame contains `point`, topmost first (what a tap there
// presses): later-drawn views win over earlier ones, overlays over their content; masks and
// departing views take no touches, and points outside a scroll view's frame or a clip shape reach
// nothing inside it. Null when no button is there.
const ViewNode* buttonAtPoint(const PlacedView& root, CGPoint point);

}  // namespace platform::swiftui
