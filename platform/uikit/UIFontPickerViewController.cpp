/*
 * Turns a simulated choice or cancellation into the matching delegate call; a choice is stored
 * before the call, so the delegate can already read it from the picker it receives.
 */
#include "platform/uikit/UIFontPickerViewController.hpp"

namespace platform {

std::shared_ptr<UIFontPickerViewController> UIFontPickerViewController::make(
    Configuration configuration) {
  return create<UIFontPickerViewController>(configuration);
}

void UIFontPickerViewController::chooseFontDescriptor(std::optional<UIFontDescriptor> descriptor) {
  selected_ = std::move(descriptor);
  if (auto d = delegate()) d->fontPickerViewControllerDidPickFont(*this);
}

void UIFontPickerViewController::cancel() {
  if (auto d = delegate()) d->fontPickerViewControllerDidCancel(*this);
}

}  // namespace platform
