#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/UIColor.hpp"
#include "platform/uikit/UIViewController.hpp"

namespace platform {

class UIColorPickerViewController;

// What a colour picker tells whoever drives it. Both callbacks do nothing by default.
class UIColorPickerViewControllerDelegate {
 public:
  virtual ~UIColorPickerViewControllerDelegate() = default;
  // The user chose a colour; the picker's selectedColor holds it.
  virtual void colorPickerViewControllerDidSelectColor(UIColorPickerViewController&) {}
  // The user closed the picker.
  virtual void colorPickerViewControllerDidFinish(UIColorPickerViewController&) {}
};

// The system's colour picker screen. There is no user here to pick: a host or test makes the choice
// through chooseColor() and closes it through finish(), as the user's touches would. The delegate
// is held weakly. Main thread only.
class UIColorPickerViewController : public UIViewController {
 public:
  static std::shared_ptr<UIColorPickerViewController> make();

  std::shared_ptr<UIColorPickerViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<UIColorPickerViewControllerDelegate>& delegate) {
    delegate_ = delegate;
  }
  // White until a colour is chosen or set.
  const UIColor& selectedColor() const { return selectedColor_; }
  void setSelectedColor(const UIColor& color) { selectedColor_ = color; }
  bool supportsAlpha() const { return supportsAlpha_; }
  void setSupportsAlpha(bool supports) { supportsAlpha_ = supports; }

  // Host and test API: the user picks `color` (made opaque when the picker does not support
  // alpha): it becomes selectedColor and the delegate hears of it.
  void chooseColor(const UIColor& color);
  // Host and test API: the user closes the picker; the delegate hears of it.
  void finish();

 private:
  std::weak_ptr<UIColorPickerViewControllerDelegate> delegate_;
  UIColor selectedColor_ = UIColor::whiteColor();
  bool supportsAlpha_ = true;
};

}  // namespace platform
