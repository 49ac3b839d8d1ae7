#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/NSCoder.hpp"
#include "platform/uikit/UISwitch.hpp"

namespace corvane {

// A switch that calls `action` with itself each time the user changes its value.
//
// Every initialiser (from a frame, and from an archive too) makes the switch its own target for
// value-changed with the action didChangeValue, so a switch from an archive behaves like one made
// in code. Setting `on` from code sends no value change and so calls nothing. The action is held
// strongly.
class UIActionSwitch : public platform::UISwitch {
 public:
  using Action = std::function<void(const std::shared_ptr<UIActionSwitch>&)>;

  static std::shared_ptr<UIActionSwitch> make(const platform::CGRect& frame = platform::CGRectZero);
  static std::shared_ptr<UIActionSwitch> makeWithCoder(platform::NSCoder& coder);

  explicit UIActionSwitch(const platform::CGRect& frame = platform::CGRectZero)
      : platform::UISwitch(frame) {}

  const Action& action() const { return action_; }
  void setAction(Action action) { action_ = std::move(action); }

  // The value-changed action: calls `action` with the switch, if there is one.
  void didChangeValue();

 protected:
  void initialize() override;

 private:
  Action action_;
};

}  // namespace corvane
