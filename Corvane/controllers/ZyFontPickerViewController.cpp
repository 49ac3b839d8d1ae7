/*
 * Acts as the font picker's own delegate, passing a picked descriptor to subscribers before
 * dismissing.
 */
#include "Corvane/controllers/ZyFontPickerViewController.hpp"

namespace corvane {

std::shared_ptr<ZyFontPickerViewController> ZyFontPickerViewController::make(
    Configuration configuration) {
  // The configuration travels through create() to the constructor, because the base class takes it
  // at construction.
  return create<ZyFontPickerViewController>(configuration);
}

std::shared_ptr<ZyFontPickerViewController> ZyFontPickerViewController::makeWithCoder(
    platform::NSCoder&) {
  return create<ZyFontPickerViewController>();
}

void ZyFontPickerViewController::viewDidLoad() {
  platform::UIFontPickerViewController::viewDidLoad();
  setDelegate(sharedAs<ZyFontPickerViewController>());
}

void ZyFontPickerViewController::fontPickerViewControllerDidPickFont(
    platform::UIFontPickerViewController&) {
  // The test guards the dereference; dismissal stays outside it.
  if (const auto& descriptor = selectedFontDescriptor()) subject_.send(*descriptor);
  dismissViewControllerAnimated(true);
}

}  // namespace corvane
