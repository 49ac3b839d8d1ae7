/*
 * Keeps the process-wide locale identifier behind a mutex and splits identifiers to find their
 * language and region. Setting and reading the current locale both take the lock, and a reader
 * gets its own copy, so a later change does not reach locales already handed out. The language and
 * region queries work on that copy without the lock and split it again on each call.
 */
#include "platform/foundation/NSLocale.hpp"

#include "platform/foundation/CharacterClasses.hpp"

#include <algorithm>
#include <mutex>
#include <vector>

namespace platform {

namespace {

constexpr const char* kDefaultLocale = "en_US";

std::mutex& localeMutex() {
  static std::mutex mutex;
  return mutex;
}

// Returns a reference to shared state, so callers hold localeMutex() for as long as they use it.
std::string& currentIdentifier() {
  static std::string identifier = kDefaultLocale;
  return identifier;
}

// Splits "en_US", "en-US" or "zh_Hans_CN" into its pieces.
std::vector<std::string> pieces(const std::string& identifier) {
  std::vector<std::string> out;
  std::string piece;
  for (char c : identifier) {
    if (c == '_' || c == '-') {
      out.push_back(piece);
      piece.clear();
    } else if (c == '@' || c == '.') {
      break;
    } else {
      piece += c;
    }
  }
  // Pushed even when empty, so there is at least one piece and front() is valid for an empty
  // identifier.
  out.push_back(piece);
  return out;
}

}  // namespace

NSLocale::NSLocale(std::string identifier) : identifier_(std::move(identifier)) {}

NSLocale NSLocale::currentLocale() {
  std::lock_guard lock(localeMutex());
  return NSLocale(currentIdentifier());
}

void NSLocale::setCurrentLocale(const std::string& identifier) {
  std::lock_guard lock(localeMutex());
  currentIdentifier() = identifier.empty() ? kDefaultLocale : identifier;
}

std::string NSLocale::languageCode() const {
  std::string language = pieces(identifier_).front();
  std::transform(language.begin(), language.end(), language.begin(), ascii::toLower);
  return language;
}

std::optional<std::string> NSLocale::regionCode() const {
  const auto parts = pieces(identifier_);
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const auto& part = parts[i];
    const auto all = [&](bool (*test)(char32_t)) {
      return std::all_of(part.begin(), part.end(), [&](unsigned char c) { return test(c); });
    };
    // Length tells a region from a script: in "zh_Hans_CN", "Hans" is passed over and "CN"
    // matches, while "es_419" matches by its three digits.
    const bool letters = part.size() == 2 && all(ascii::isAlpha);
    const bool digits = part.size() == 3 && all(ascii::isDigit);
    if (letters || digits) {
      std::string region = part;
      std::transform(region.begin(), region.end(), region.begin(), ascii::toUpper);
      return region;
    }
  }
  return std::nullopt;
}

}  // namespace platform
