#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/NSObject.hpp"
#include "platform/foundation/PlistValue.hpp"
#include "platform/foundation/URL.hpp"

namespace platform {

// An application bundle: a directory holding Info.plist (XML or binary), resources and
// <language>.lproj folders with Localizable.strings tables. The main bundle's directory is a
// process-wide setting; by default it is the directory of the running executable.
class NSBundle : public NSObject {
 public:
  // The bundle of the running application (the object is replaced when the setting changes).
  static std::shared_ptr<NSBundle> mainBundle();
  // Sets the main bundle's directory; an empty path restores the executable's directory.
  static void setMainBundlePath(const std::string& path);
  // A bundle over any directory; null when the directory does not exist.
  static std::shared_ptr<NSBundle> bundleWithPath(const std::string& path);

  const std::string& bundlePath() const { return path_; }
  // "CFBundleIdentifier" of the information dictionary, when it is a string.
  std::optional<std::string> bundleIdentifier() const;
  // The contents of Info.plist; absent when the file is missing or is not a dictionary.
  // Re-read when the file changes on disk.
  std::optional<PlistValue::Dictionary> infoDictionary() const;
  // The value of `key` in the information dictionary, localised: a text value that the
  // "InfoPlist.strings" table of the preferred localisation translates (same search as
  // localizedStringForKey) comes back translated. Absent when the key is missing.
  std::optional<PlistValue> objectForInfoDictionaryKey(const std::string& key) const;
  // The value of `key` exactly as Info.plist holds it (no translation, no copy of the whole
  // dictionary); absent when the key is missing.
  std::optional<PlistValue> infoDictionaryValueForKey(const std::string& key) const;

  // The file "<name>.<extension>" at the bundle's top level or in the preferred .lproj folder;
  // absent when there is no such file. An empty extension means the name is the whole file name.
  std::optional<URL> URLForResource(const std::string& name, const std::string& extension) const;
  std::optional<std::string> pathForResource(const std::string& name,
                                             const std::string& extension) const;

  // The translation of `key` in "<table>.strings" (default table "Localizable") of the first
  // localisation that has the table, in the order: current locale, its language, the bundle's
  // development region, "en", "Base" (a name that is not a plain folder name, such as "../x",
  // is skipped, so no lookup leaves the bundle). Without an entry: `value` when given and not
  // empty, else the key itself.
  std::string localizedStringForKey(const std::string& key,
                                    const std::optional<std::string>& value = std::nullopt,
                                    const std::optional<std::string>& table = std::nullopt) const;

  explicit NSBundle(std::string path);

 private:
  using StringsTable = std::map<std::string, std::string>;

  // The information dictionary as last loaded, re-read first when the file changed.
  std::shared_ptr<const PlistValue::Dictionary> currentInfo() const;
  std::vector<std::string> localizationSearchOrder() const;
  // The entry for `key` in the preferred localisation's "<table>.strings"; absent without one.
  std::optional<std::string> localizedEntry(const std::string& key, const std::string& table) const;
  const StringsTable* stringsTable(const std::string& localization, const std::string& table) const;

  std::string path_;
  mutable std::mutex mutex_;
  // The loaded Info.plist, shared with readers; replaced (never changed) when the file changes.
  mutable std::shared_ptr<const PlistValue::Dictionary> info_;
  mutable std::filesystem::file_time_type infoTime_{};
  mutable std::uintmax_t infoSize_ = 0;
  mutable bool infoLoaded_ = false;
  mutable std::map<std::string, std::optional<StringsTable>> tables_;
};

}  // namespace platform
