#pragma once

#include <any>
#include <compare>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSObject.hpp"

namespace platform {

// The platform's notification-name type: a distinct type around the name's text, so that names
// are declared as constants (`inline const NSNotificationName
// UIKeyboardWillShowNotification{...}`).
struct NSNotificationName {
  std::string rawValue;

  friend auto operator<=>(const NSNotificationName&, const NSNotificationName&) = default;
};

// One posted notification: its name, the object that posted it (may be null) and optional user
// information, whose values may be of any type (frames, durations, numbers, ...).
struct NSNotification {
  using UserInfo = std::map<std::string, std::any>;

  NSNotificationName name;
  std::shared_ptr<NSObject> object;
  std::optional<UserInfo> userInfo;
};

}  // namespace platform
