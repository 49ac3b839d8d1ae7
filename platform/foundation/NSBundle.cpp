/*
 * Looks up Info.plist values, resource files and translated strings below one directory, and keeps
 * the process-wide main bundle. Info.plist reads go through currentInfo, which reloads the file
 * when its time or size changes. Resource and string lookups share localizationSearchOrder, which
 * itself reads the development region from Info.plist. Two kinds of lock are involved: one guards
 * the main bundle's path and object, the other a single bundle's caches. The second is not
 * recursive, so the search order must be worked out before stringsTable takes it.
 */
#include "platform/foundation/NSBundle.hpp"

#include <algorithm>

#include "platform/foundation/NSLocale.hpp"
#include "platform/foundation/NSPathUtilities.hpp"
#include "platform/foundation/StringsTable.hpp"

namespace platform {

namespace fs = std::filesystem;

namespace {

std::mutex& mainBundleMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& mainBundlePathSetting() {
  static std::string path;
  return path;
}

std::shared_ptr<NSBundle>& mainBundleObject() {
  static std::shared_ptr<NSBundle> bundle;
  return bundle;
}

std::string executableDirectory() {
  const std::string exe = executablePath();
  if (!exe.empty()) return fs::path(exe).parent_path().string();
  std::error_code error;
  return fs::current_path(error).string();
}

// A single file or folder name: what a localisation or table name must be to stay inside the
// bundle (the locale and the development region come from settings and Info.plist).
bool isPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

bool isRegularFile(const fs::path& path) {
  std::error_code error;
  // A failure such as a missing file counts as false, without an exception; a directory of the
  // same name is refused as well.
  return fs::is_regular_file(path, error);
}

}  // namespace

NSBundle::NSBundle(std::string path) : path_(std::move(path)) {}

std::shared_ptr<NSBundle> NSBundle::mainBundle() {
  std::lock_guard lock(mainBundleMutex());
  auto& bundle = mainBundleObject();
  // The directory is worked out afresh at each call, so a changed setting replaces the object here
  // and not in setMainBundlePath. Callers that hold the previous object keep it alive through
  // their shared_ptr; an unchanged path returns the same object with its caches.
  const std::string wanted =
      mainBundlePathSetting().empty() ? executableDirectory() : mainBundlePathSetting();
  if (!bundle || bundle->bundlePath() != wanted) bundle = std::make_shared<NSBundle>(wanted);
  return bundle;
}

void NSBundle::setMainBundlePath(const std::string& path) {
  std::lock_guard lock(mainBundleMutex());
  mainBundlePathSetting() = path;
}

std::shared_ptr<NSBundle> NSBundle::bundleWithPath(const std::string& path) {
  std::error_code error;
  if (!fs::is_directory(path, error)) return nullptr;
  return std::make_shared<NSBundle>(path);
}

std::shared_ptr<const PlistValue::Dictionary> NSBundle::currentInfo() const {
  const fs::path file = fs::path(path_) / "Info.plist";
  std::error_code error;
  // The time and size are taken before the contents are read. If the file is replaced in between,
  // the new contents are stored under the old stamp, and the next call sees the difference and
  // loads again.
  const auto time = fs::last_write_time(file, error);
  const auto size = error ? 0 : fs::file_size(file, error);
  std::lock_guard lock(mutex_);
  if (error) {
    info_.reset();
    infoLoaded_ = false;
    return nullptr;
  }
  if (!infoLoaded_ || time != infoTime_ || size != infoSize_) {
    info_.reset();
    if (auto bytes = Data::dataWithContentsOfFile(file.string())) {
      if (auto value = PlistValue::fromPlistBytes(*bytes); value && value->isDictionary())
        info_ = std::make_shared<const PlistValue::Dictionary>(*value->asDictionary());
    }
    infoTime_ = time;
    infoSize_ = size;
    // Set even when reading or parsing failed, so a broken file yields null without being parsed
    // again until its time or size changes.
    infoLoaded_ = true;
  }
  return info_;
}

std::optional<PlistValue::Dictionary> NSBundle::infoDictionary() const {
  const auto info = currentInfo();
  if (!info) return std::nullopt;
  return *info;
}

std::optional<std::string> NSBundle::bundleIdentifier() const {
  const auto value = infoDictionaryValueForKey("CFBundleIdentifier");
  if (!value || !value->isString()) return std::nullopt;
  return *value->asString();
}

std::optional<PlistValue> NSBundle::objectForInfoDictionaryKey(const std::string& key) const {
  auto value = infoDictionaryValueForKey(key);
  if (value && value->isString()) {
    if (auto translated = localizedEntry(key, "InfoPlist"))
      return PlistValue(std::move(*translated));
  }
  return value;
}

std::optional<PlistValue> NSBundle::infoDictionaryValueForKey(const std::string& key) const {
  // Looked up in the shared, loaded dictionary: no copy of the whole dictionary per key.
  const auto info = currentInfo();
  if (!info) return std::nullopt;
  // The local shared_ptr keeps the dictionary alive while the iterator is used, even if another
  // thread reloads the file meanwhile.
  const auto it = info->find(key);
  if (it == info->end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> NSBundle::pathForResource(const std::string& name,
                                                     const std::string& extension) const {
  // A resource name never leaves the bundle: separators and parent references are refused.
  if (name.empty() || name.find('/') != std::string::npos || name == ".." ||
      extension.find('/') != std::string::npos)
    return std::nullopt;
  const std::string file = extension.empty() ? name : name + "." + extension;
  const fs::path top = fs::path(path_) / file;
  if (isRegularFile(top)) return top.string();
  // Reached only without a top-level file, which wins over localised ones. Unlike localizedEntry,
  // the search goes on through the localisations until one has the file.
  for (const auto& localization : localizationSearchOrder()) {
    const fs::path localized = fs::path(path_) / (localization + ".lproj") / file;
    if (isRegularFile(localized)) return localized.string();
  }
  return std::nullopt;
}

std::optional<URL> NSBundle::URLForResource(const std::string& name,
                                            const std::string& extension) const {
  const auto path = pathForResource(name, extension);
  if (!path) return std::nullopt;
  return URL::fileURLWithPath(*path);
}

std::vector<std::string> NSBundle::localizationSearchOrder() const {
  const NSLocale locale = NSLocale::currentLocale();
  std::vector<std::string> order{locale.localeIdentifier()};
  if (const auto region = locale.regionCode())
    order.push_back(locale.languageCode() + "-" + *region);
  order.push_back(locale.languageCode());
  if (const auto region = infoDictionaryValueForKey("CFBundleDevelopmentRegion");
      region && region->isString())
    order.push_back(*region->asString());
  order.push_back("en");
  order.push_back("Base");
  // Keeps the first occurrence of each name, since position is priority. With identifier "pt_BR",
  // language "pt", region "BR" and development region "en", the result is pt_BR, pt-BR, pt, en,
  // Base.
  std::vector<std::string> unique;
  for (auto& item : order)
    if (isPlainName(item) && std::find(unique.begin(), unique.end(), item) == unique.end())
      unique.push_back(item);
  return unique;
}

const NSBundle::StringsTable* NSBundle::stringsTable(const std::string& localization,
                                                     const std::string& table) const {
  // Neither part can contain a slash, because both have passed isPlainName, so two different pairs
  // never share a key.
  const std::string cacheKey = localization + "/" + table;
  std::lock_guard lock(mutex_);
  auto it = tables_.find(cacheKey);
  if (it == tables_.end()) {
    std::optional<StringsTable> loaded;
    const fs::path file = fs::path(path_) / (localization + ".lproj") / (table + ".strings");
    if (auto bytes = Data::dataWithContentsOfFile(file.string()))
      loaded = parseStringsTable(*bytes);
    // A table whose file could not be read is stored as an empty optional, so the file is not
    // tried again for the life of this object. Unlike Info.plist, tables are not checked for later
    // changes.
    it = tables_.emplace(cacheKey, std::move(loaded)).first;
  }
  // The caller uses this pointer after the lock is released. That works because map nodes stay in
  // place on insertion and no entry is erased or altered.
  return it->second ? &*it->second : nullptr;
}

std::string NSBundle::localizedStringForKey(const std::string& key,
                                            const std::optional<std::string>& value,
                                            const std::optional<std::string>& table) const {
  const std::string tableName = table && !table->empty() ? *table : "Localizable";
  if (auto entry = localizedEntry(key, tableName)) return std::move(*entry);
  return value && !value->empty() ? *value : key;
}

std::optional<std::string> NSBundle::localizedEntry(const std::string& key,
                                                    const std::string& table) const {
  if (!isPlainName(table)) return std::nullopt;
  for (const auto& localization : localizationSearchOrder()) {
    const StringsTable* strings = stringsTable(localization, table);
    if (strings == nullptr) continue;
    if (const auto it = strings->find(key); it != strings->end()) return it->second;
    break;  // the preferred table exists but lacks the key: no fallback to other languages
  }
  return std::nullopt;
}

}  // namespace platform
