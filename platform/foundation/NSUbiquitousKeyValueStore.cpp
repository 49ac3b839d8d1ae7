/*
 * Backs a process-wide key-value store with one DurableKeyValueFile, over which the typed getters
 * and setters are thin layers. Typed reads go through objectForKey and then a KeyValueBridges
 * conversion; writes wrap the value in a PlistValue, and an absent optional becomes a removal. The
 * mutex here guards the creation and reset of the shared instance, not reads and writes, which go
 * to file_ without a lock at this level.
 */
#include "platform/foundation/NSUbiquitousKeyValueStore.hpp"

#include <mutex>

#include "platform/foundation/KeyValueBridges.hpp"
#include "platform/foundation/NSBundle.hpp"
#include "platform/foundation/NSPathUtilities.hpp"

namespace platform {

namespace {

std::mutex& sharedMutex() {
  static std::mutex mutex;
  return mutex;
}

// Hands out a reference to the slot itself, so a caller must hold sharedMutex() for as long as it
// uses that reference.
std::shared_ptr<NSUbiquitousKeyValueStore>& sharedInstance() {
  static std::shared_ptr<NSUbiquitousKeyValueStore> instance;
  return instance;
}

// The home directory and bundle are read at the moment of the call. A store already open keeps its
// file when either changes later. Having no bundle and having a bundle without an identifier both
// lead to "app.plist".
std::filesystem::path storeFile() {
  auto bundle = NSBundle::mainBundle();
  const auto identifier = bundle ? bundle->bundleIdentifier() : std::nullopt;
  return std::filesystem::path(NSHomeDirectory()) / "Library" / "UbiquitousKeyValueStore" /
         (DurableKeyValueFile::safeFileName(identifier.value_or("app")) + ".plist");
}

// Carries absence through the conversion to PlistValue, so that setObject sees it and removes the
// key. A present but empty string or array is still a value and is passed on to be stored.
template <typename T>
std::optional<PlistValue> asStored(const std::optional<T>& value) {
  return value ? std::optional<PlistValue>(PlistValue(*value)) : std::nullopt;
}

}  // namespace

std::shared_ptr<NSUbiquitousKeyValueStore> NSUbiquitousKeyValueStore::defaultStore() {
  // Held while the file is opened too, so two threads arriving at first use cannot both build a
  // store.
  std::lock_guard lock(sharedMutex());
  auto& instance = sharedInstance();
  if (!instance) {
    instance = std::make_shared<NSUbiquitousKeyValueStore>(DurableKeyValueFile::open(storeFile()));
  }
  return instance;
}

void NSUbiquitousKeyValueStore::resetDefaultStoreForTesting() {
  // Declared before the lock so that it is destroyed after it: if this was the last reference, the
  // old store is torn down with the mutex already free. Callers still holding the old store keep
  // it alive.
  std::shared_ptr<NSUbiquitousKeyValueStore> released;
  std::lock_guard lock(sharedMutex());
  released.swap(sharedInstance());
}

// `file` must not be null, since the methods dereference file_ without a check.
NSUbiquitousKeyValueStore::NSUbiquitousKeyValueStore(std::shared_ptr<DurableKeyValueFile> file)
    : file_(std::move(file)) {}

std::optional<PlistValue> NSUbiquitousKeyValueStore::objectForKey(const std::string& key) const {
  return file_->valueForKey(key);
}

void NSUbiquitousKeyValueStore::setObject(const std::optional<PlistValue>& value,
                                          const std::string& key) {
  if (value) {
    file_->setValue(key, *value);
  } else {
    file_->removeValue(key);
  }
}

void NSUbiquitousKeyValueStore::removeObjectForKey(const std::string& key) {
  file_->removeValue(key);
}

std::optional<std::string> NSUbiquitousKeyValueStore::stringForKey(const std::string& key) const {
  return KeyValueBridges::stringValue(objectForKey(key));
}

void NSUbiquitousKeyValueStore::setString(const std::optional<std::string>& value,
                                          const std::string& key) {
  setObject(asStored(value), key);
}

std::optional<Data> NSUbiquitousKeyValueStore::dataForKey(const std::string& key) const {
  return KeyValueBridges::dataValue(objectForKey(key));
}

void NSUbiquitousKeyValueStore::setData(const std::optional<Data>& value, const std::string& key) {
  setObject(asStored(value), key);
}

std::optional<PlistValue::Array> NSUbiquitousKeyValueStore::arrayForKey(
    const std::string& key) const {
  return KeyValueBridges::arrayValue(objectForKey(key));
}

void NSUbiquitousKeyValueStore::setArray(const std::optional<PlistValue::Array>& value,
                                         const std::string& key) {
  setObject(asStored(value), key);
}

std::optional<PlistValue::Dictionary> NSUbiquitousKeyValueStore::dictionaryForKey(
    const std::string& key) const {
  return KeyValueBridges::dictionaryValue(objectForKey(key));
}

void NSUbiquitousKeyValueStore::setDictionary(const std::optional<PlistValue::Dictionary>& value,
                                              const std::string& key) {
  setObject(asStored(value), key);
}

// A stored 0 and a missing key look the same here; objectForKey tells them apart.
std::int64_t NSUbiquitousKeyValueStore::longLongForKey(const std::string& key) const {
  return KeyValueBridges::integerValue(objectForKey(key));
}

double NSUbiquitousKeyValueStore::doubleForKey(const std::string& key) const {
  return KeyValueBridges::doubleValue(objectForKey(key));
}

bool NSUbiquitousKeyValueStore::boolForKey(const std::string& key) const {
  return KeyValueBridges::boolValue(objectForKey(key));
}

void NSUbiquitousKeyValueStore::setLongLong(std::int64_t value, const std::string& key) {
  // std::int64_t is long on some platforms and long long on others; the cast hands PlistValue the
  // same type on all of them. Zero is written as a value and does not remove the key.
  file_->setValue(key, PlistValue(static_cast<long long>(value)));
}

void NSUbiquitousKeyValueStore::setDouble(double value, const std::string& key) {
  file_->setValue(key, PlistValue(value));
}

void NSUbiquitousKeyValueStore::setBool(bool value, const std::string& key) {
  file_->setValue(key, PlistValue(value));
}

PlistValue::Dictionary NSUbiquitousKeyValueStore::dictionaryRepresentation() const {
  return file_->dictionary();
}

bool NSUbiquitousKeyValueStore::synchronize() const { return file_->synchronize(); }

}  // namespace platform
