#pragma once

#include <optional>
#include <string>

namespace corvane {

// Facts about the application that links the library, read afresh from the main bundle at every
// call (nothing is cached, so a host that changes its bundle sees the change at once).
class App {
 public:
  App() = delete;

  // The main bundle's identifier; absent when it has none.
  static std::optional<std::string> appBundleId();
  // "CFBundleDisplayName" when the information dictionary holds it as a string.
  static std::optional<std::string> appDisplayName();
  // "CFBundleName" when the information dictionary holds it as a string.
  static std::optional<std::string> appBundleName();
  // "<name> v<short version> (<build>)", e.g. "Notes Plus v2.4 (311)". The name is the display
  // name, else the bundle name; with neither, the name piece is empty (" v2.4 (311)"), so the
  // version and build stay in their usual places for anyone reading the line. A version or build
  // that is missing leaves its place empty; a non-string value appears in its decimal form.
  static std::string appVersion();
};

}  // namespace corvane
