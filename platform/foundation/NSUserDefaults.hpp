#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Data.hpp"
#include "platform/foundation/DurableKeyValueFile.hpp"
#include "platform/foundation/NSObject.hpp"
#include "platform/foundation/PlistValue.hpp"
#include "platform/foundation/URL.hpp"

namespace platform {

// The user-defaults store: string keys mapped to property-list values, kept in memory (every read
// is a memory read) and on disk at "<home>/Library/Preferences/<domain>.plist" plus its journal,
// where <home> is NSHomeDirectory() and <domain> the main bundle's identifier (or the suite name).
//
// Durability: every setter returns only once the change has reached the kernel, so a crash or
// kill of the process can no longer lose it; synchronize() and a background flush every second
// put changes on the disk, so a power loss takes at most the last second's. No crash leaves files
// that fail to load; a file that exists but cannot be read is renamed aside, never overwritten.
// DurableKeyValueFile states both guarantees in full. Should the disk fail, values still read
// back within the process.
//
// Thread-safe: any thread may call any operation. Instances over one domain share their state
// within the process; two processes on one domain are not supported.
//
// Typed reads bridge as the platform's store does (KeyValueBridges): a real read as an integer is
// truncated, a boolean reads 1/0, a string holding a number reads as that number, anything else
// reads 0, 0.0, false or absent.
class NSUserDefaults : public NSObject {
 public:
  // The process's shared store. Its file is chosen from the home directory and the main bundle's
  // identifier at first use ("app" when the bundle has none).
  static std::shared_ptr<NSUserDefaults> standardUserDefaults();
  // Drops the shared store; the next standardUserDefaults() opens it afresh over the current home
  // directory and main bundle (tests use it after changing either).
  static void resetStandardUserDefaults();
  // A store over the domain `suiteName` in the current home directory. Characters other than
  // letters, digits, '.', '-' and '_' are replaced by '_', so a name never leaves the folder.
  static std::shared_ptr<NSUserDefaults> make(const std::string& suiteName);

  // The stored value, or absent for a missing key.
  std::optional<PlistValue> objectForKey(const std::string& key) const;
  // The same as objectForKey.
  std::optional<PlistValue> valueForKey(const std::string& key) const { return objectForKey(key); }
  // Stores `value`; an absent value removes the key. Text that is not well-formed UTF-8 or holds
  // a NUL, in the key or anywhere in the value, cannot be kept on disk unchanged, and property
  // lists have no null (PlistValue::null()): such a write is refused and the store keeps what it
  // had (so do the other setters).
  void setObject(const std::optional<PlistValue>& value, const std::string& key);
  void removeObjectForKey(const std::string& key);

  // Bridged reads; a missing key gives 0, 0.0 or false.
  std::int64_t integerForKey(const std::string& key) const;
  double doubleForKey(const std::string& key) const;
  bool boolForKey(const std::string& key) const;
  void setInteger(std::int64_t value, const std::string& key);
  void setDouble(double value, const std::string& key);
  void setBool(bool value, const std::string& key);

  // A string, or a number's decimal text; absent otherwise.
  std::optional<std::string> stringForKey(const std::string& key) const;
  // Stored bytes; absent when the key is missing or holds something else.
  std::optional<Data> dataForKey(const std::string& key) const;
  void setData(const std::optional<Data>& value, const std::string& key);
  // Stored array or dictionary; absent when the key is missing or holds something else.
  std::optional<PlistValue::Array> arrayForKey(const std::string& key) const;
  std::optional<PlistValue::Dictionary> dictionaryForKey(const std::string& key) const;

  // Stores an address as the string of its absolute text; an absent address removes the key.
  void setURL(const std::optional<URL>& url, const std::string& key);
  // An address stored by setURL (or as text: an absolute or "~/" path gives a file address).
  std::optional<URL> URLForKey(const std::string& key) const;

  // Every key and value of the store.
  PlistValue::Dictionary dictionaryRepresentation() const;
  // Flushes every change made so far to the disk (each write has already reached the kernel, so
  // a crash of the process cannot lose it; this makes them survive a power loss too). True once
  // all of them are on disk; false when a file could not be written or the store runs in memory
  // only.
  bool synchronize() const;

  // The snapshot file behind this store.
  const std::filesystem::path& filePath() const { return file_->path(); }

  explicit NSUserDefaults(std::shared_ptr<DurableKeyValueFile> file);

 private:
  std::shared_ptr<DurableKeyValueFile> file_;
};

}  // namespace platform
