#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/NSCoder.hpp"
#include "platform/uikit/UISegmentedControl.hpp"

namespace corvane {

// A segmented control that calls `action` with itself each time the user selects another segment.
//
// Every initialiser (from items, from a frame and from an archive) makes the control its own
// target for value-changed with the action didChangeValue. Selecting a segment from code calls
// nothing. The action is held strongly.
class UIActionSegmentedControl : public platform::UISegmentedControl {
 public:
  using Action = std::function<void(const std::shared_ptr<UIActionSegmentedControl>&)>;

  static std::shared_ptr<UIActionSegmentedControl> makeWithItems(const std::vector<Item>& items);
  static std::shared_ptr<UIActionSegmentedControl> make(
      const platform::CGRect& frame = platform::CGRectZero);
  static std::shared_ptr<UIActionSegmentedControl> makeWithCoder(platform::NSCoder& coder);
  // The same as makeWithItems.
  static std::shared_ptr<UIActionSegmentedControl> make(const std::vector<Item>& items) {
    return makeWithItems(items);
  }

  explicit UIActionSegmentedControl(const platform::CGRect& frame = platform::CGRectZero)
      : platform::UISegmentedControl(frame) {}

  const Action& action() const { return action_; }
  void setAction(Action action) { action_ = std::move(action); }

  // The value-changed action: calls `action` with the control, if there is one.
  void didChangeValue();

 protected:
  void initialize() override;

 private:
  Action action_;
};

}  // namespace corvane
