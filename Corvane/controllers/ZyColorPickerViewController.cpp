/*
 * Forwards the picker's selection callback to a subject and then closes the picker.
 */
#include "Corvane/controllers/ZyColorPickerViewController.hpp"

namespace corvane {

std::shared_ptr<ZyColorPickerViewController> ZyColorPickerViewController::make() {
  return create<ZyColorPickerViewController>();
}

std::shared_ptr<ZyColorPickerViewController> ZyColorPickerViewController::makeWithCoder(
    platform::NSCoder&) {
  return create<ZyColorPickerViewController>();
}

void ZyColorPickerViewController::viewDidLoad() {
  platform::UIColorPickerViewController::viewDidLoad();
  // Set here rather than in a constructor, where no shared pointer to this object exists yet.
  setDelegate(sharedAs<ZyColorPickerViewController>());
}

void ZyColorPickerViewController::colorPickerViewControllerDidSelectColor(
    platform::UIColorPickerViewController&) {
  // Sent first, so subscribers run before the dismissal begins.
  subject_.send(selectedColor());
  dismissViewControllerAnimated(true);
}

}  // namespace corvane
