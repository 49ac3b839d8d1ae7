/*
 * Stores the picked colour and passes choosing and closing on to the delegate, if one is still
 * alive.
 */
#include "platform/uikit/UIColorPickerViewController.hpp"

namespace platform {

std::shared_ptr<UIColorPickerViewController> UIColorPickerViewController::make() {
  return create<UIColorPickerViewController>();
}

void UIColorPickerViewController::chooseColor(const UIColor& color) {
  // Stored before the delegate call, so the delegate reads the new colour.
  selectedColor_ = supportsAlpha_ ? color : color.colorWithAlphaComponent(1);
  if (auto d = delegate()) d->colorPickerViewControllerDidSelectColor(*this);
}

void UIColorPickerViewController::finish() {
  if (auto d = delegate()) d->colorPickerViewControllerDidFinish(*this);
}

}  // namespace platform
