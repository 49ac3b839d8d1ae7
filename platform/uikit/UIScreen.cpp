#include "platform/uikit/UIScreen.hpp"

namespace platform {

std::shared_ptr<UIScreen> UIScreen::mainScreen() {
  static const std::shared_ptr<UIScreen> screen(new UIScreen());
  return screen;
}

void UIScreen::setScale(double scale) {
  if (scale > 0) scale_ = scale;
}

}  // namespace platform
