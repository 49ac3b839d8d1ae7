#pragma once

#include <memory>

#include "platform/quartz/CALayer.hpp"
#include "platform/quartz/CGContext.hpp"
#include "platform/uikit/UIGraphicsImageRenderer.hpp"
#include "platform/uikit/UIView.hpp"

namespace corvane {

// A picture of `view` at scale 2 on white, after a layout pass: what the screen would show.
inline std::shared_ptr<platform::UIImage> render(platform::UIView& view) {
  view.layoutIfNeeded();
  auto format = platform::UIGraphicsImageRendererFormat::defaultFormat();
  format->setScale(2);
  format->setOpaque(true);
  auto renderer = platform::UIGraphicsImageRenderer::make(view.bounds().size, format);
  return renderer->imageWithActions([&view](platform::UIGraphicsImageRendererContext& context) {
    context.CGContext().setFillColor(platform::UIColor::whiteColor().CGColor());
    context.CGContext().fillRect(view.bounds());
    view.layer()->renderInContext(context.CGContext());
  });
}

}  // namespace corvane
