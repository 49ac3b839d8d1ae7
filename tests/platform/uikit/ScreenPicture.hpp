#pragma once

#include <memory>

#include "platform/quartz/CALayer.hpp"
#include "platform/uikit/UIGraphicsImageRenderer.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UIView.hpp"

namespace platform::testing {

// The screen of the phone these tests picture: 390 x 844 points at three pixels per point.
inline const CGRect kPhoneScreen{0, 0, 390, 844};
inline constexpr double kPhoneScale = 3;

// Makes the main screen that phone's, for the lifetime of the object.
class PhoneScreen {
 public:
  PhoneScreen()
      : bounds_(UIScreen::mainScreen()->bounds()), scale_(UIScreen::mainScreen()->scale()) {
    UIScreen::mainScreen()->setBounds(kPhoneScreen);
    UIScreen::mainScreen()->setScale(kPhoneScale);
  }
  ~PhoneScreen() {
    UIScreen::mainScreen()->setBounds(bounds_);
    UIScreen::mainScreen()->setScale(scale_);
  }

 private:
  CGRect bounds_;
  double scale_;
};

// `view` laid out and drawn as the screen shows it at this moment of the clock, on white, at
// the phone's scale.
inline std::shared_ptr<UIImage> drawOnWhite(UIView& view) {
  view.layoutIfNeeded();
  auto format = UIGraphicsImageRendererFormat::defaultFormat();
  format->setScale(kPhoneScale);
  format->setOpaque(true);
  return UIGraphicsImageRenderer::make(view.bounds().size, format)
      ->imageWithActions([&view](UIGraphicsImageRendererContext& context) {
        context.CGContext().setFillColor(CGColor::gray(1, 1));
        context.CGContext().fillRect(view.bounds());
        view.layer()->renderInContext(context.CGContext());
      });
}

}  // namespace platform::testing
