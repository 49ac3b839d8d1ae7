/*
 * Adds two view helpers, one that centres a view with layout constraints and one that draws a
 * view's layer into an image.
 */
#include "Corvane/uikit/UIViewExtensions.hpp"

#include "platform/quartz/CALayer.hpp"
#include "platform/uikit/NSLayoutConstraint.hpp"
#include "platform/uikit/UIGraphicsImageRenderer.hpp"
#include "platform/uikit/UIGraphicsImageRendererFormat.hpp"

namespace corvane {

void centerIn(platform::UIView& view, platform::UIView& container, bool x, bool y) {
  // A new anchor constraint is inactive until set, and activating it requires both views to share
  // an ancestor. Repeated calls add further constraints.
  if (x) view.centerXAnchor().constraintEqualToAnchor(container.centerXAnchor())->setActive(true);
  if (y) view.centerYAnchor().constraintEqualToAnchor(container.centerYAnchor())->setActive(true);
}

std::shared_ptr<platform::UIImage> toImage(platform::UIView& view, bool opaque) {
  auto format = platform::UIGraphicsImageRendererFormat::defaultFormat();
  format->setOpaque(opaque);
  const auto renderer = platform::UIGraphicsImageRenderer::make(view.bounds().size, format);
  const auto layer = view.layer();
  // Capturing the layer by reference works because the renderer runs the block before
  // imageWithActions returns.
  return renderer->imageWithActions([&layer](platform::UIGraphicsImageRendererContext& context) {
    layer->renderInContext(context.CGContext());
  });
}

}  // namespace corvane
