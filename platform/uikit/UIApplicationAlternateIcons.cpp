// UIApplication's alternate icons: the declared names, the kept choice and the request.

#include <cerrno>
#include <cstring>

#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/NSBundle.hpp"
#include "platform/foundation/NSUserDefaults.hpp"
#include "platform/uikit/UIApplication.hpp"

namespace platform {

namespace {

// A missing entry under this key means the primary icon: a null name removes the entry instead of
// storing an empty one.
constexpr const char* kIconKey = "alternateIconName";

// The store that keeps the chosen icon, in the current home directory. Opened per use: the
// stores share one engine per file, and tests change the home between cases.
std::shared_ptr<NSUserDefaults> iconStore() {
  // The suffix gives the choice a store name of its own; without a bundle identifier it becomes
  // "application.alternate-icon".
  const auto identifier = NSBundle::mainBundle()->bundleIdentifier().value_or("application");
  return NSUserDefaults::make(identifier + ".alternate-icon");
}

// A missing or non-dictionary level means that nothing is declared, so the name is refused. Only
// the key is checked, not what its entry holds.
bool isDeclaredAlternateIcon(const std::string& name) {
  const auto icons = NSBundle::mainBundle()->infoDictionaryValueForKey("CFBundleIcons");
  if (!icons || !icons->isDictionary()) return false;
  const auto& dictionary = *icons->asDictionary();
  const auto alternates = dictionary.find("CFBundleAlternateIcons");
  if (alternates == dictionary.end() || !alternates->second.isDictionary()) return false;
  return alternates->second.asDictionary()->contains(name);
}

// Returns nullopt when the request may go ahead. Lack of support is tested first, so it hides an
// undeclared name. A null name skips the lookup, since going back to the primary icon needs no
// declaration.
std::optional<NSError> refusal(const std::optional<std::string>& name, bool supported) {
  if (!supported) {
    return NSError(NSCocoaErrorDomain, NSFeatureUnsupportedError,
                   "The requested operation couldn't be completed because the feature is not "
                   "supported.");
  }
  if (name && !isDeclaredAlternateIcon(*name)) {
    return NSError(NSPOSIXErrorDomain, ENOENT, std::strerror(ENOENT));
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> UIApplication::alternateIconName() const {
  const auto stored = iconStore()->objectForKey(kIconKey);
  if (!stored || !stored->isString()) return std::nullopt;
  return *stored->asString();
}

void UIApplication::setAlternateIconName(
    const std::optional<std::string>& name,
    std::function<void(const std::optional<NSError>&)> completion) {
  // Recorded before the check, so refused requests are in the list too.
  alternateIconRequests_.push_back(name);
  auto error = refusal(name, supportsAlternateIcons_);
  if (!error) {
    if (name) {
      iconStore()->setObject(PlistValue(*name), kIconKey);
    } else {
      iconStore()->removeObjectForKey(kIconKey);
    }
  }
  if (!completion) return;
  // Success and refusal both report through the main queue, after the store has been updated, so a
  // completion that reads alternateIconName() finds the new choice.
  DispatchQueue::main().async(
      [completion = std::move(completion), error = std::move(error)] { completion(error); });
}

}  // namespace platform
