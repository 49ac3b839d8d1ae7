/*
 * Keeps one on/off value and paints the whole control from it with cairo. Taps and code both
 * change the value through setOn, which also asks for a redraw; the tap path then sends the event
 * as well.
 */
#include "platform/uikit/UISwitch.hpp"

#include "platform/quartz/CGContext.hpp"
#include "platform/quartz/LayerRenderer.hpp"
#include "platform/uikit/UIGraphics.hpp"

#include <cairo.h>

namespace platform {

std::shared_ptr<UISwitch> UISwitch::make(const CGRect& frame) { return create<UISwitch>(frame); }

UISwitch::UISwitch(const CGRect& frame)
    : UIControl({frame.origin, kSize}),
      onTint_(UIColor::colorWithRed(52 / 255.0, 199 / 255.0, 89 / 255.0, 1)),
      thumbTint_(UIColor::whiteColor()) {}

void UISwitch::setOn(bool on, bool) {
  on_ = on;
  setNeedsDisplay();
}

void UISwitch::touchUpInsideCompleted(const std::shared_ptr<UITouch>&,
                                      const std::shared_ptr<UIEvent>&) {
  setOn(!on_, true);
  // Sent after setOn, so a handler that reads isOn gets the new value.
  sendActionsForControlEvents(UIControlEventValueChanged);
}

void UISwitch::drawRect(const CGRect&) {
  CGContext* context = UIGraphicsGetCurrentContext();
  if (!context) return;
  cairo_t* cr = context->cairo();
  CGRect track{0, 0, kSize.width, kSize.height};
  UIColor trackColor =
      on_ ? onTint_ : UIColor::colorWithRed(120 / 255.0, 120 / 255.0, 128 / 255.0, 0.16);
  LayerRenderer::addRoundedRectPath(cr, track, kSize.height / 2);
  setCairoSourceColor(cr, trackColor.CGColor());
  cairo_fill(cr);
  const double inset = 2, diameter = kSize.height - 2 * inset;
  // The thumb is 31 - 2 * 2 = 27 points across, so its left edge is at 51 - 2 - 27 = 22 when on
  // and at 2 when off.
  double x = on_ ? kSize.width - inset - diameter : inset;
  cairo_new_path(cr);
  cairo_arc(cr, x + diameter / 2, inset + diameter / 2, diameter / 2, 0, 2 * 3.141592653589793);
  setCairoSourceColor(cr, thumbTint_.CGColor());
  cairo_fill(cr);
}

}  // namespace platform
