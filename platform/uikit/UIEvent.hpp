#pragma once

#include <memory>

#include "platform/foundation/NSObject.hpp"
#include "platform/uikit/UIResponder.hpp"

namespace platform {

// Kinds of event (raw values as the platform's).
enum class UIEventType : int { Touches = 0, Motion = 1, RemoteControl = 2, Presses = 3 };

// One delivery of user input: the touches that changed together, at one moment.
class UIEvent : public NSObject {
 public:
  static std::shared_ptr<UIEvent> make(UITouchSet touches, double timestamp) {
    return std::shared_ptr<UIEvent>(new UIEvent(std::move(touches), timestamp));
  }

  UIEventType type() const { return UIEventType::Touches; }
  const UITouchSet& allTouches() const { return touches_; }
  double timestamp() const { return timestamp_; }

 private:
  UIEvent(UITouchSet touches, double timestamp)
      : touches_(std::move(touches)), timestamp_(timestamp) {}
  UITouchSet touches_;
  double timestamp_;
};

}  // namespace platform
