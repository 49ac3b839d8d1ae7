/*
 * Maps user-defaults calls onto a DurableKeyValueFile chosen by domain name. The shared instance
 * is built lazily through make, the same route a named suite takes, with the main bundle's
 * identifier as its domain. Typed getters fetch with objectForKey and let KeyValueBridges convert
 * the result, while setters end in setValue or removeValue on file_.
 */
#include "platform/foundation/NSUserDefaults.hpp"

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

// Access to this slot is guarded by sharedMutex(), which both callers lock before they touch it.
std::shared_ptr<NSUserDefaults>& sharedInstance() {
  static std::shared_ptr<NSUserDefaults> instance;
  return instance;
}

// The domain is made safe as a file name before ".plist" is added: "a/b" gives "a_b.plist", the
// same file as the domain "a_b".
std::filesystem::path preferencesFile(const std::string& domain) {
  return std::filesystem::path(NSHomeDirectory()) / "Library" / "Preferences" /
         (DurableKeyValueFile::safeFileName(domain) + ".plist");
}

// Falls back to "app" in two cases: no main bundle, or a bundle that has no identifier.
std::string mainDomain() {
  auto bundle = NSBundle::mainBundle();
  auto identifier = bundle ? bundle->bundleIdentifier() : std::nullopt;
  return identifier.value_or("app");
}

}  // namespace

std::shared_ptr<NSUserDefaults> NSUserDefaults::standardUserDefaults() {
  std::lock_guard lock(sharedMutex());
  auto& instance = sharedInstance();
  // Runs under the lock, so concurrent first calls get one instance. The domain is worked out just
  // this once, until a reset empties the slot.
  if (!instance) instance = make(mainDomain());
  return instance;
}

void NSUserDefaults::resetStandardUserDefaults() {
  // Outlives the lock below, because locals are destroyed in reverse order; dropping the last
  // reference therefore happens outside the mutex, and a thread waiting in standardUserDefaults()
  // is not held up by it.
  std::shared_ptr<NSUserDefaults> released;
  std::lock_guard lock(sharedMutex());
  released.swap(sharedInstance());
}

std::shared_ptr<NSUserDefaults> NSUserDefaults::make(const std::string& suiteName) {
  return std::make_shared<NSUserDefaults>(DurableKeyValueFile::open(preferencesFile(suiteName)));
}

NSUserDefaults::NSUserDefaults(std::shared_ptr<DurableKeyValueFile> file)
    : file_(std::move(file)) {}

std::optional<PlistValue> NSUserDefaults::objectForKey(const std::string& key) const {
  return file_->valueForKey(key);
}

void NSUserDefaults::setObject(const std::optional<PlistValue>& value, const std::string& key) {
  // Absence is the removal signal that setData and setURL rely on as well.
  if (value) {
    file_->setValue(key, *value);
  } else {
    file_->removeValue(key);
  }
}

void NSUserDefaults::removeObjectForKey(const std::string& key) { file_->removeValue(key); }

std::int64_t NSUserDefaults::integerForKey(const std::string& key) const {
  return KeyValueBridges::integerValue(objectForKey(key));
}

double NSUserDefaults::doubleForKey(const std::string& key) const {
  return KeyValueBridges::doubleValue(objectForKey(key));
}

bool NSUserDefaults::boolForKey(const std::string& key) const {
  return KeyValueBridges::boolValue(objectForKey(key));
}

void NSUserDefaults::setInteger(std::int64_t value, const std::string& key) {
  // The cast gives PlistValue one fixed integer type, whichever type std::int64_t names on the
  // platform.
  file_->setValue(key, PlistValue(static_cast<long long>(value)));
}

void NSUserDefaults::setDouble(double value, const std::string& key) {
  file_->setValue(key, PlistValue(value));
}

void NSUserDefaults::setBool(bool value, const std::string& key) {
  file_->setValue(key, PlistValue(value));
}

std::optional<std::string> NSUserDefaults::stringForKey(const std::string& key) const {
  return KeyValueBridges::stringValue(objectForKey(key));
}

std::optional<Data> NSUserDefaults::dataForKey(const std::string& key) const {
  return KeyValueBridges::dataValue(objectForKey(key));
}

void NSUserDefaults::setData(const std::optional<Data>& value, const std::string& key) {
  // Empty data is still present, so it is passed on as a value; only std::nullopt removes the key.
  setObject(value ? std::optional<PlistValue>(*value) : std::nullopt, key);
}

std::optional<PlistValue::Array> NSUserDefaults::arrayForKey(const std::string& key) const {
  return KeyValueBridges::arrayValue(objectForKey(key));
}

std::optional<PlistValue::Dictionary> NSUserDefaults::dictionaryForKey(
    const std::string& key) const {
  return KeyValueBridges::dictionaryValue(objectForKey(key));
}

void NSUserDefaults::setURL(const std::optional<URL>& url, const std::string& key) {
  // The address is turned into its stored form here, and URLForKey reverses this through URLValue,
  // so the two bridge functions must stay in step.
  setObject(url ? std::optional<PlistValue>(KeyValueBridges::storedFormOfURL(*url)) : std::nullopt,
            key);
}

std::optional<URL> NSUserDefaults::URLForKey(const std::string& key) const {
  return KeyValueBridges::URLValue(objectForKey(key));
}

PlistValue::Dictionary NSUserDefaults::dictionaryRepresentation() const {
  return file_->dictionary();
}

bool NSUserDefaults::synchronize() const { return file_->synchronize(); }

}  // namespace platform
