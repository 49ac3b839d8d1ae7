/*
 * Describes the running application from its main bundle. The two text readers differ in
 * strictness: infoString accepts only strings and serves the names, while infoText turns a value
 * of another type into text and serves the version line.
 */
#include "Corvane/review/App.hpp"

#include "platform/foundation/NSBundle.hpp"

namespace corvane {

namespace {

std::optional<platform::PlistValue> infoValue(const std::string& key) {
  return platform::NSBundle::mainBundle()->infoDictionaryValueForKey(key);
}

std::optional<std::string> infoString(const std::string& key) {
  const auto value = infoValue(key);
  if (!value || !value->isString()) return std::nullopt;
  return *value->asString();
}

std::string infoText(const std::string& key) {
  const auto value = infoValue(key);
  return value ? value->description() : std::string();
}

}  // namespace

std::optional<std::string> App::appBundleId() {
  return platform::NSBundle::mainBundle()->bundleIdentifier();
}

std::optional<std::string> App::appDisplayName() { return infoString("CFBundleDisplayName"); }

std::optional<std::string> App::appBundleName() { return infoString("CFBundleName"); }

std::string App::appVersion() {
  // An empty display name still counts as present, so the bundle name steps in only when the
  // display name is missing or not a string.
  const std::string name = appDisplayName().value_or(appBundleName().value_or(""));
  return name + " v" + infoText("CFBundleShortVersionString") + " (" + infoText("CFBundleVersion") +
         ")";
}

}  // namespace corvane
