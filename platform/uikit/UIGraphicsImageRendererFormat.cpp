/*
 * Fills in a renderer format's scale from the main screen, both for a new format and whenever
 * setScale gets a value that is not positive and finite.
 */
#include "platform/uikit/UIGraphicsImageRendererFormat.hpp"

#include <cmath>

#include "platform/uikit/UIScreen.hpp"

namespace platform {

std::shared_ptr<UIGraphicsImageRendererFormat> UIGraphicsImageRendererFormat::defaultFormat() {
  std::shared_ptr<UIGraphicsImageRendererFormat> format(new UIGraphicsImageRendererFormat());
  format->scale_ = UIScreen::mainScreen()->scale();
  return format;
}

void UIGraphicsImageRendererFormat::setScale(double scale) {
  scale_ = scale > 0 && std::isfinite(scale) ? scale : UIScreen::mainScreen()->scale();
}

}  // namespace platform
