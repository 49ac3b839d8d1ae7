#pragma once

#include <memory>

#include "platform/combine/AnyPublisher.hpp"
#include "platform/combine/PassthroughSubject.hpp"
#include "platform/foundation/NSCoder.hpp"
#include "platform/uikit/UIFontPickerViewController.hpp"

namespace corvane {

// The system font picker that publishes each chosen font descriptor and closes itself after a
// choice (also after one that yields no descriptor, which sends nothing).
//
// It is its own delegate from viewDidLoad on. The stream keeps no value, never completes or
// fails, and ends with the controller. Main thread only.
class ZyFontPickerViewController : public platform::UIFontPickerViewController,
                                   public platform::UIFontPickerViewControllerDelegate {
 public:
  static std::shared_ptr<ZyFontPickerViewController> make(Configuration configuration = {});
  static std::shared_ptr<ZyFontPickerViewController> makeWithCoder(platform::NSCoder& coder);

  explicit ZyFontPickerViewController(Configuration configuration = {})
      : platform::UIFontPickerViewController(configuration) {}

  // The chosen font descriptors; every read gives a new view of the same stream.
  platform::AnyPublisher<platform::UIFontDescriptor, platform::Never> publisher() const {
    return subject_.eraseToAnyPublisher();
  }

  void viewDidLoad() override;
  // Sends selectedFontDescriptor() when there is one, then dismisses the picker (animated).
  void fontPickerViewControllerDidPickFont(platform::UIFontPickerViewController& picker) override;

 private:
  platform::PassthroughSubject<platform::UIFontDescriptor, platform::Never> subject_;
};

}  // namespace corvane
