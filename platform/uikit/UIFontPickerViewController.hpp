#pragma once

#include <memory>
#include <optional>

#include "platform/uikit/UIFontDescriptor.hpp"
#include "platform/uikit/UIViewController.hpp"

namespace platform {

class UIFontPickerViewController;

// How a font picker lists fonts (the platform's UIFontPickerViewController.Configuration).
struct UIFontPickerViewControllerConfiguration {
  // Whether each face of a family is offered, or the families only.
  bool includeFaces = false;
  // Whether font names are shown in the system font rather than in their own font.
  bool displayUsingSystemFont = false;
  // Only fonts with all of these traits are offered (none: every font).
  UIFontDescriptorSymbolicTraits filteredTraits = UIFontDescriptorSymbolicTraits{};
};

// What a font picker tells whoever drives it. Both callbacks do nothing by default.
class UIFontPickerViewControllerDelegate {
 public:
  virtual ~UIFontPickerViewControllerDelegate() = default;
  // The user picked a font; the picker's selectedFontDescriptor describes it (absent when the
  // choice yields no descriptor).
  virtual void fontPickerViewControllerDidPickFont(UIFontPickerViewController&) {}
  virtual void fontPickerViewControllerDidCancel(UIFontPickerViewController&) {}
};

// The system's font picker screen. A host or test makes the choice through chooseFontDescriptor()
// or cancels through cancel(), as the user's touches would. The delegate is held weakly. Main
// thread only.
class UIFontPickerViewController : public UIViewController {
 public:
  using Configuration = UIFontPickerViewControllerConfiguration;

  static std::shared_ptr<UIFontPickerViewController> make(Configuration configuration = {});
  explicit UIFontPickerViewController(Configuration configuration = {})
      : configuration_(configuration) {}

  const Configuration& configuration() const { return configuration_; }
  std::shared_ptr<UIFontPickerViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<UIFontPickerViewControllerDelegate>& delegate) {
    delegate_ = delegate;
  }
  // Absent until a font is picked or set.
  const std::optional<UIFontDescriptor>& selectedFontDescriptor() const { return selected_; }
  void setSelectedFontDescriptor(std::optional<UIFontDescriptor> descriptor) {
    selected_ = std::move(descriptor);
  }

  // Host and test API: the user picks a font described by `descriptor` (absent: a choice that
  // yields no descriptor); it becomes selectedFontDescriptor and the delegate hears of it.
  void chooseFontDescriptor(std::optional<UIFontDescriptor> descriptor);
  // Host and test API: the user cancels; the delegate hears of it.
  void cancel();

 private:
  Configuration configuration_;
  std::weak_ptr<UIFontPickerViewControllerDelegate> delegate_;
  std::optional<UIFontDescriptor> selected_;
};

}  // namespace platform
