#pragma once

#include <optional>
#include <string>

namespace platform {

// A locale, named by its ICU/BCP-47 style identifier ("en_US", "fr_FR", "de"). The current
// locale is a process-wide setting that hosts and tests choose; by default it is "en_US".
class NSLocale {
 public:
  explicit NSLocale(std::string identifier);

  static NSLocale currentLocale();
  // Sets the current locale (an empty identifier restores "en_US").
  static void setCurrentLocale(const std::string& identifier);

  const std::string& localeIdentifier() const { return identifier_; }
  // The language part ("en" for "en_US"), lower case.
  std::string languageCode() const;
  // The region part ("US" for "en_US"), absent when the identifier has none.
  std::optional<std::string> regionCode() const;

  friend bool operator==(const NSLocale&, const NSLocale&) = default;

 private:
  std::string identifier_;
};

}  // namespace platform
