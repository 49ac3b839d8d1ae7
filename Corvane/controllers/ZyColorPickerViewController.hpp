#pragma once

#include <memory>

#include "platform/combine/AnyPublisher.hpp"
#include "platform/combine/PassthroughSubject.hpp"
#include "platform/foundation/NSCoder.hpp"
#include "platform/uikit/UIColorPickerViewController.hpp"

namespace corvane {

// The system colour picker that publishes each chosen colour and closes itself after a choice.
//
// It is its own delegate from viewDidLoad on. The stream keeps no value: a subscriber receives
// only colours chosen after it subscribed. It never completes or fails; it ends with the
// controller. Main thread only.
class ZyColorPickerViewController : public platform::UIColorPickerViewController,
                                    public platform::UIColorPickerViewControllerDelegate {
 public:
  static std::shared_ptr<ZyColorPickerViewController> make();
  static std::shared_ptr<ZyColorPickerViewController> makeWithCoder(platform::NSCoder& coder);

  // The chosen colours; every read gives a new view of the same stream.
  platform::AnyPublisher<platform::UIColor, platform::Never> publisher() const {
    return subject_.eraseToAnyPublisher();
  }

  void viewDidLoad() override;
  // Sends selectedColor() through the stream, then dismisses the picker (animated).
  void colorPickerViewControllerDidSelectColor(
      platform::UIColorPickerViewController& picker) override;

 private:
  platform::PassthroughSubject<platform::UIColor, platform::Never> subject_;
};

}  // namespace corvane
