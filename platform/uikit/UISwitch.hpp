#pragma once

#include <memory>
#include <optional>

#include "platform/uikit/UIControl.hpp"

namespace platform {

// An on/off control of the platform's fixed size (51 by 31 points, whatever frame it is given).
// A tap flips it and sends value-changed (after touch-up-inside); setting `on` from code sends
// nothing. Drawn as a rounded track (onTintColor when on) with a white thumb at the end that
// matches the value. Main thread only.
class UISwitch : public UIControl {
 public:
  static constexpr CGSize kSize{51, 31};

  // The platform's initWithFrame: (the origin is kept, the size is always kSize).
  static std::shared_ptr<UISwitch> make(const CGRect& frame = CGRectZero);
  explicit UISwitch(const CGRect& frame = CGRectZero);

  bool isOn() const { return on_; }
  void setOn(bool on) { setOn(on, false); }
  void setOn(bool on, bool animated);
  // Track colour when on (the platform's green by default).
  const UIColor& onTintColor() const { return onTint_; }
  void setOnTintColor(const UIColor& color) { onTint_ = color; }
  // Thumb colour (white by default).
  const UIColor& thumbTintColor() const { return thumbTint_; }
  void setThumbTintColor(const UIColor& color) { thumbTint_ = color; }

  CGSize intrinsicContentSize() const override { return kSize; }
  CGSize sizeThatFits(CGSize) const override { return kSize; }
  void drawRect(const CGRect& rect) override;
  void touchUpInsideCompleted(const std::shared_ptr<UITouch>& touch,
                              const std::shared_ptr<UIEvent>& event) override;

 private:
  bool on_ = false;
  UIColor onTint_;
  UIColor thumbTint_;
};

}  // namespace platform
