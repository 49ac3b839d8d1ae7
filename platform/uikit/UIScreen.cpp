/*
 * Creates the shared screen on first use and keeps its scale positive and finite.
 */
#include "platform/uikit/UIScreen.hpp"

#include <cmath>

namespace platform {

std::shared_ptr<UIScreen> UIScreen::mainScreen() {
  static const std::shared_ptr<UIScreen> screen(new UIScreen());
  return screen;
}

void UIScreen::setScale(double scale) {
  if (scale > 0 && std::isfinite(scale)) scale_ = scale;
}

}  // namespace platform
