/*
 * Composites a modifier's content with what lies beneath it, using the cairo operator chosen for
 * its blend mode. Layout hands the proposal straight to the content and reports the content's
 * size. Drawing renders the children into a group, then paints that group once with the operator.
 */
#include "platform/swiftui/layout/BlendModeLayout.hpp"

#include <cairo.h>

#include "platform/quartz/CGContext.hpp"
#include "platform/swiftui/NodeModifiers.hpp"
#include "platform/swiftui/ViewLayout.hpp"
#include "platform/swiftui/ViewRenderer.hpp"
#include "platform/swiftui/layout/CairoPainting.hpp"

namespace platform::swiftui {

namespace {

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
  // Reached only by a value outside the modes listed above, which is then drawn as normal.
  return CAIRO_OPERATOR_OVER;
}

}  // namespace

const BlendModeLayout& BlendModeLayout::shared() {
  static const BlendModeLayout kind;
  return kind;
}

Arrangement BlendModeLayout::arrange(const LayoutElement& element, const ProposedSize& p,
                                     ViewLayout& engine) const {
  ChildSlot content = engine.slot(element.inner(), p, CGPointZero);
  return {content.frame.size, {content}};
}

void BlendModeLayout::draw(const PlacedView& placed, ViewRenderer& renderer) const {
  cairo_t* cairo = renderer.context().cairo();
  // Without the group, children would blend with one another too: under multiply on white, two
  // overlapping opaque 0.5 greys would give 0.25 instead of 0.5.
  cairo_push_group(cairo);
  renderer.drawChildren(placed);
  cairo_pop_group_to_source(cairo);
  // The operator belongs to the saved state, so restoring keeps it from affecting what is drawn
  // next.
  cairo_save(cairo);
  // The cast is unchecked: this kind must only serve elements whose modifier is a
  // BlendModeModifier.
  cairo_set_operator(cairo,
                     operatorFor(static_cast<const BlendModeModifier*>(placed.modifier())->mode));
  // Paint covers the whole clip, but where the group is transparent these operators leave the
  // backdrop unchanged.
  cairo_paint(cairo);
  cairo_restore(cairo);
}

}  // namespace platform::swiftui
