/*
 * Filters out icon changes that are unsupported or redundant before asking the system, and prints
 * an error handed to the completion callback.
 */
#include "Corvane/appicon/UIApplicationExtensions.hpp"

#include "platform/foundation/DebugPrint.hpp"

namespace corvane {

void setAppIcon(platform::UIApplication& application, const std::optional<std::string>& name) {
  if (!application.supportsAlternateIcons()) return;
  // Two absent names compare equal, so a repeated request for the primary icon stops here.
  if (application.alternateIconName() == name) return;
  application.setAlternateIconName(name, [](const std::optional<platform::NSError>& error) {
    if (error) platform::debugPrint("Got error " + error->description());
  });
}

}  // namespace corvane
