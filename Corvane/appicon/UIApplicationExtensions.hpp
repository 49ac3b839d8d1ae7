#pragma once

#include <optional>
#include <string>

#include "platform/uikit/UIApplication.hpp"

namespace corvane {

// Switches the application's icon to the alternate icon `name` (absent: the primary icon) when
// it is not the current one already; nothing happens when alternate icons are not supported. A
// refusal by the system is reported only as one line on standard output, the debug form of
// "Got error " followed by the error's description. Main thread only.
//
// Callers that dispatch by selector name reach the same operation as setAppIconWithName.
void setAppIcon(platform::UIApplication& application, const std::optional<std::string>& name);

// The selector-named form of setAppIcon.
inline void setAppIconWithName(platform::UIApplication& application,
                               const std::optional<std::string>& name) {
  setAppIcon(application, name);
}

}  // namespace corvane
