#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/NSCoder.hpp"
#include "platform/uikit/UIButton.hpp"

namespace corvane {

// A button that calls a callback on every tap (touch up inside) instead of a target and action.
//
// Assigning `handler` (an empty one included) wires the button to itself once: it becomes its own
// target for touch-up-inside with the action executeHandler:, unless it already is. So a handler
// assigned again, or assigned to a button that has other targets, still runs exactly once per tap,
// and every tap calls whatever `handler` holds at that moment. A tap before the first assignment
// does nothing. The handler is held strongly.
class ZyButton : public platform::UIButton {
 public:
  using Handler = std::function<void()>;

  // From a frame (a custom button) or from an archive: no handler yet, not wired.
  static std::shared_ptr<ZyButton> make(const platform::CGRect& frame = platform::CGRectZero);
  static std::shared_ptr<ZyButton> makeWithCoder(platform::NSCoder& coder);

  explicit ZyButton(const platform::CGRect& frame = platform::CGRectZero)
      : platform::UIButton(frame) {}

  const Handler& handler() const { return handler_; }
  void setHandler(Handler handler);

  // The action: calls `handler` if there is one; the sender is ignored.
  void executeHandler(const std::shared_ptr<platform::NSObject>& sender);

 private:
  bool isWiredToItself() const;

  Handler handler_;
};

}  // namespace corvane
