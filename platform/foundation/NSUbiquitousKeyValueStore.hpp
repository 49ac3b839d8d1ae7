#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Data.hpp"
#include "platform/foundation/DurableKeyValueFile.hpp"
#include "platform/foundation/NSObject.hpp"
#include "platform/foundation/PlistValue.hpp"

namespace platform {

// The iCloud key-value store. There is no iCloud on this platform: the store is local to the
// machine, kept in memory (every read is a memory read) and on disk at
// "<home>/Library/UbiquitousKeyValueStore/<bundle identifier>.plist" plus its journal. Nothing is
// synchronised with other devices and no change notification is ever posted; the platform's size
// and key-count quotas are not enforced.
//
// Durability and threads as NSUserDefaults: every setter returns only once a crash of the process
// can no longer lose the change, and synchronize() once a power loss cannot either
// (DurableKeyValueFile states both guarantees in full); any thread may call any operation; two
// processes on one store are not supported.
//
// Typed reads bridge as the platform's stores do (KeyValueBridges).
class NSUbiquitousKeyValueStore : public NSObject {
 public:
  // The process's shared store, opened over the home directory and main bundle at first use.
  static std::shared_ptr<NSUbiquitousKeyValueStore> defaultStore();
  // Drops the shared store; the next defaultStore() opens it afresh over the current home
  // directory and main bundle. For tests.
  static void resetDefaultStoreForTesting();

  // The stored value, or absent for a missing key.
  std::optional<PlistValue> objectForKey(const std::string& key) const;
  // The same as objectForKey.
  std::optional<PlistValue> valueForKey(const std::string& key) const { return objectForKey(key); }
  // Stores `value`; an absent value removes the key. What the files cannot hold unchanged (text
  // that is not well-formed UTF-8, in the key or anywhere in the value; a null, which property
  // lists lack; nesting deeper than PlistValue::kMaxNestingDepth) is refused and the store keeps
  // what it had (so do the other setters).
  void setObject(const std::optional<PlistValue>& value, const std::string& key);
  void removeObjectForKey(const std::string& key);

  // A string (or a number's decimal text); absent otherwise.
  std::optional<std::string> stringForKey(const std::string& key) const;
  // Stores the text; absent removes the key.
  void setString(const std::optional<std::string>& value, const std::string& key);
  // Stored bytes; absent when the key is missing or holds no data.
  std::optional<Data> dataForKey(const std::string& key) const;
  // Stores the bytes; absent removes the key.
  void setData(const std::optional<Data>& value, const std::string& key);
  std::optional<PlistValue::Array> arrayForKey(const std::string& key) const;
  void setArray(const std::optional<PlistValue::Array>& value, const std::string& key);
  std::optional<PlistValue::Dictionary> dictionaryForKey(const std::string& key) const;
  void setDictionary(const std::optional<PlistValue::Dictionary>& value, const std::string& key);

  // Bridged reads; a missing key gives 0, 0.0 or false.
  std::int64_t longLongForKey(const std::string& key) const;
  double doubleForKey(const std::string& key) const;
  bool boolForKey(const std::string& key) const;
  void setLongLong(std::int64_t value, const std::string& key);
  void setDouble(double value, const std::string& key);
  void setBool(bool value, const std::string& key);

  // Every key and value of the store.
  PlistValue::Dictionary dictionaryRepresentation() const;
  // There is no cloud to reach: this flushes every change made so far to the disk, as
  // NSUserDefaults::synchronize does; true once all of them are on disk, false when a file could
  // not be written or the store runs in memory only.
  bool synchronize() const;

  // The snapshot file behind this store.
  const std::filesystem::path& filePath() const { return file_->path(); }

  explicit NSUbiquitousKeyValueStore(std::shared_ptr<DurableKeyValueFile> file);

 private:
  std::shared_ptr<DurableKeyValueFile> file_;
};

}  // namespace platform
