#include "platform/foundation/NSKeyedUnarchiver.hpp"

#include <plist/plist.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "platform/foundation/BinaryPlistCheck.hpp"

namespace platform {

namespace {

constexpr std::uint64_t kArchiveVersion = 100000;
constexpr std::uint64_t kNoObject = std::numeric_limits<std::uint64_t>::max();

std::string escapedKey(std::string_view key) {
  std::string out;
  if (!key.empty() && key.front() == '$') out.push_back('$');
  out.append(key);
  return out;
}

bool isStringEqual(plist_t node, const char* text) {
  return node != nullptr && plist_get_node_type(node) == PLIST_STRING &&
         plist_string_val_compare(node, text) == 0;
}

std::optional<std::string> stringValue(plist_t node) {
  if (node == nullptr || plist_get_node_type(node) != PLIST_STRING) return std::nullopt;
  uint64_t length = 0;
  const char* text = plist_get_string_ptr(node, &length);
  if (text == nullptr) return std::nullopt;
  return std::string(text, static_cast<std::size_t>(length));
}

bool hasType(plist_t node, plist_type type) {
  return node != nullptr && plist_get_node_type(node) == type;
}

// Property-list classes and their mutable subclasses, by the base class a caller names.
std::optional<std::string_view> propertyListBaseClass(std::string_view name) {
  for (std::string_view base : {NSStringClassName, NSDataClassName, NSDateClassName,
                                NSArrayClassName, NSDictionaryClassName}) {
    if (name == base) return base;
    if (name.size() == base.size() + 7 && name.substr(0, 2) == "NS" &&
        name.substr(2, 7) == "Mutable" && name.substr(9) == base.substr(2)) {
      return base;
    }
  }
  return std::nullopt;
}

NSCoderError corrupt(std::string description) {
  return {NSCoderErrorCode::ReadCorrupt, std::move(description)};
}

}  // namespace

std::shared_ptr<NSKeyedUnarchiver> NSKeyedUnarchiver::makeForReadingFromData(const Data& data,
                                                                             NSCoderError* error) {
  auto reject = [error](std::string description) -> std::shared_ptr<NSKeyedUnarchiver> {
    if (error) *error = corrupt(std::move(description));
    return nullptr;
  };
  if (data.size() > kMaxArchiveBytes) return reject("the archive is too large");
  if (!isReadableBinaryPlist(data.bytes(), data.size())) {
    return reject("the data is not a binary property list");
  }
  plist_t root = nullptr;
  plist_from_bin(reinterpret_cast<const char*>(data.bytes()), static_cast<uint32_t>(data.size()),
                 &root);
  if (root == nullptr) return reject("the data is not a binary property list");
  auto releaseAndReject = [&](std::string description) {
    plist_free(root);
    return reject(std::move(description));
  };
  if (!hasType(root, PLIST_DICT)) return releaseAndReject("the archive is not a dictionary");
  if (!isStringEqual(plist_dict_get_item(root, "$archiver"), "NSKeyedArchiver")) {
    return releaseAndReject("the data is not a keyed archive");
  }
  plist_t version = plist_dict_get_item(root, "$version");
  uint64_t versionValue = 0;
  if (hasType(version, PLIST_UINT)) plist_get_uint_val(version, &versionValue);
  if (versionValue != kArchiveVersion) return releaseAndReject("unsupported archive version");
  plist_t objects = plist_dict_get_item(root, "$objects");
  plist_t top = plist_dict_get_item(root, "$top");
  if (!hasType(objects, PLIST_ARRAY) || !hasType(top, PLIST_DICT)) {
    return releaseAndReject("the archive has no objects or no top level");
  }
  return std::shared_ptr<NSKeyedUnarchiver>(new NSKeyedUnarchiver(root, objects, top));
}

NSKeyedUnarchiver::NSKeyedUnarchiver(Node root, Node objects, Node top)
    : root_(root), objects_(objects), objectCount_(plist_array_get_size(objects)) {
  scopes_.push_back({top, kNoObject});
  inProgress_.assign(objectCount_, false);
}

NSKeyedUnarchiver::~NSKeyedUnarchiver() { plist_free(root_); }

void NSKeyedUnarchiver::fail(std::string description) {
  failWithError(corrupt(std::move(description)));
}

NSKeyedUnarchiver::Node NSKeyedUnarchiver::lookup(std::string_view key) const {
  return plist_dict_get_item(scopes_.back().dictionary, escapedKey(key).c_str());
}

bool NSKeyedUnarchiver::containsValueForKey(std::string_view key) const {
  return lookup(key) != nullptr;
}

bool NSKeyedUnarchiver::decodeBoolForKey(std::string_view key) {
  plist_t item = lookup(key);
  if (item == nullptr) return false;
  if (!hasType(item, PLIST_BOOLEAN)) {
    fail("the value for key '" + std::string(key) + "' is not a boolean");
    return false;
  }
  uint8_t value = 0;
  plist_get_bool_val(item, &value);
  return value != 0;
}

std::int64_t NSKeyedUnarchiver::decodeInt64ForKey(std::string_view key) {
  plist_t item = lookup(key);
  if (item == nullptr) return 0;
  if (!hasType(item, PLIST_UINT)) {
    fail("the value for key '" + std::string(key) + "' is not an integer");
    return 0;
  }
  uint64_t value = 0;
  plist_get_uint_val(item, &value);
  return static_cast<std::int64_t>(value);
}

double NSKeyedUnarchiver::decodeDoubleForKey(std::string_view key) {
  plist_t item = lookup(key);
  if (item == nullptr) return 0;
  if (hasType(item, PLIST_REAL)) {
    double value = 0;
    plist_get_real_val(item, &value);
    return value;
  }
  if (hasType(item, PLIST_UINT)) {
    uint64_t value = 0;
    plist_get_uint_val(item, &value);
    return static_cast<double>(static_cast<std::int64_t>(value));
  }
  fail("the value for key '" + std::string(key) + "' is not a number");
  return 0;
}

NSKeyedUnarchiver::Node NSKeyedUnarchiver::resolve(Node uid, std::uint64_t* reference) {
  if (!hasType(uid, PLIST_UID)) {
    fail("a value that should refer to an object does not");
    return nullptr;
  }
  uint64_t value = 0;
  plist_get_uid_val(uid, &value);
  if (value >= objectCount_) {
    fail("an object reference is out of range");
    return nullptr;
  }
  if (reference) *reference = value;
  return plist_array_get_item(objects_, static_cast<uint32_t>(value));
}

bool NSKeyedUnarchiver::isNull(Node object) const { return isStringEqual(object, "$null"); }

const char* NSKeyedUnarchiver::className(Node object) {
  plist_t classUID = plist_dict_get_item(object, "$class");
  if (classUID == nullptr) return nullptr;
  plist_t description = resolve(classUID, nullptr);
  if (!hasType(description, PLIST_DICT)) return nullptr;
  plist_t name = plist_dict_get_item(description, "$classname");
  if (!hasType(name, PLIST_STRING)) return nullptr;
  plist_t classes = plist_dict_get_item(description, "$classes");
  if (classes != nullptr && !hasType(classes, PLIST_ARRAY)) return nullptr;
  uint64_t length = 0;
  const char* text = plist_get_string_ptr(name, &length);
  // A name with an embedded NUL is not a class name.
  if (text == nullptr || std::strlen(text) != length) return nullptr;
  return text;
}

bool NSKeyedUnarchiver::chargeBytes(std::uint64_t bytes) {
  if (bytes > kMaxDecodedBytes - decodedBytes_) {  // decodedBytes_ never passes the limit
    fail("the archive's objects expand to too much text and data");
    return false;
  }
  decodedBytes_ += bytes;
  return true;
}

bool NSKeyedUnarchiver::allows(const std::vector<std::string_view>& classes,
                               std::string_view name) const {
  if (!requiresSecureCoding_) return true;
  return std::find(classes.begin(), classes.end(), name) != classes.end();
}

std::optional<PlistValue> NSKeyedUnarchiver::decodeObjectOfClasses(
    const std::vector<std::string_view>& classes, std::string_view key) {
  plist_t item = lookup(key);
  if (item == nullptr) return std::nullopt;
  std::uint64_t reference = 0;
  plist_t object = resolve(item, &reference);
  if (object == nullptr) return std::nullopt;
  std::optional<PlistValue> out;
  if (!readObject(reference, object, classes, 0, out)) return std::nullopt;
  return out;
}

bool NSKeyedUnarchiver::readObject(std::uint64_t reference, Node object,
                                   const std::vector<std::string_view>& classes, int depth,
                                   std::optional<PlistValue>& out) {
  if (depth > kMaxObjectDepth) {
    fail("objects are nested too deeply");
    return false;
  }
  if (++decodedObjects_ > kMaxDecodedObjects) {
    fail("the archive holds too many objects");
    return false;
  }
  auto admit = [&](std::string_view name, PlistValue value) {
    if (!allows(classes, name)) {
      fail("an object of class " + std::string(name) + " is not allowed here");
      return false;
    }
    out = std::move(value);
    return true;
  };
  switch (plist_get_node_type(object)) {
    case PLIST_STRING: {
      if (isNull(object)) return true;
      auto text = stringValue(object);
      if (!text) {
        fail("an object of an unknown kind");
        return false;
      }
      if (!chargeBytes(text->size())) return false;
      return admit(NSStringClassName, PlistValue(std::move(*text)));
    }
    case PLIST_BOOLEAN: {
      uint8_t value = 0;
      plist_get_bool_val(object, &value);
      return admit(NSNumberClassName, PlistValue(value != 0));
    }
    case PLIST_UINT: {
      uint64_t value = 0;
      plist_get_uint_val(object, &value);
      return admit(NSNumberClassName, PlistValue(static_cast<long long>(value)));
    }
    case PLIST_REAL: {
      double value = 0;
      plist_get_real_val(object, &value);
      return admit(NSNumberClassName, PlistValue(value));
    }
    case PLIST_DATA: {
      uint64_t length = 0;
      const char* bytes = plist_get_data_ptr(object, &length);
      if (!chargeBytes(length)) return false;
      return admit(NSDataClassName, PlistValue(Data(bytes, static_cast<std::size_t>(length))));
    }
    case PLIST_DICT: {
      const char* name = className(object);
      if (name == nullptr) {
        fail("an object has no class");
        return false;
      }
      if (inProgress_[reference]) {
        fail("an object contains itself");
        return false;
      }
      inProgress_[reference] = true;
      const bool ok = readClassedObject(name, object, classes, depth, out);
      inProgress_[reference] = false;
      return ok;
    }
    default:
      fail("an object of an unknown kind");
      return false;
  }
}

bool NSKeyedUnarchiver::readClassedObject(std::string_view name, Node object,
                                          const std::vector<std::string_view>& classes, int depth,
                                          std::optional<PlistValue>& out) {
  auto base = propertyListBaseClass(name);
  if (!base || !allows(classes, *base)) {
    fail("an object of class " + std::string(name) + " is not allowed here");
    return false;
  }
  if (*base == NSArrayClassName) return readArray(object, classes, depth, out);
  if (*base == NSDictionaryClassName) return readDictionary(object, classes, depth, out);
  if (*base == NSStringClassName) {
    auto text = stringValue(plist_dict_get_item(object, "NS.string"));
    if (text && !chargeBytes(text->size())) return false;
    if (text) out = PlistValue(std::move(*text));
  } else if (*base == NSDataClassName) {
    plist_t bytes = plist_dict_get_item(object, "NS.bytes");
    if (hasType(bytes, PLIST_DATA)) {
      uint64_t length = 0;
      const char* pointer = plist_get_data_ptr(bytes, &length);
      if (!chargeBytes(length)) return false;
      out = PlistValue(Data(pointer, static_cast<std::size_t>(length)));
    }
  } else if (*base == NSDateClassName) {
    plist_t time = plist_dict_get_item(object, "NS.time");
    double seconds = 0;
    if (hasType(time, PLIST_REAL)) {
      plist_get_real_val(time, &seconds);
      out = PlistValue(Date::dateWithTimeIntervalSinceReferenceDate(seconds));
    }
  }
  if (!out) fail("an object of class " + std::string(name) + " is damaged");
  return out.has_value();
}

bool NSKeyedUnarchiver::readMember(Node uid, const std::vector<std::string_view>& classes,
                                   int depth, std::optional<PlistValue>& out) {
  std::uint64_t reference = 0;
  plist_t object = resolve(uid, &reference);
  if (object == nullptr || !readObject(reference, object, classes, depth + 1, out)) return false;
  if (!out) fail("a collection holds nil");
  return out.has_value();
}

bool NSKeyedUnarchiver::readArray(Node object, const std::vector<std::string_view>& classes,
                                  int depth, std::optional<PlistValue>& out) {
  plist_t members = plist_dict_get_item(object, "NS.objects");
  if (!hasType(members, PLIST_ARRAY)) {
    fail("an array has no members");
    return false;
  }
  PlistValue::Array array;
  const uint32_t count = plist_array_get_size(members);
  for (uint32_t i = 0; i < count; ++i) {
    std::optional<PlistValue> member;
    if (!readMember(plist_array_get_item(members, i), classes, depth, member)) return false;
    array.push_back(std::move(*member));
  }
  out = PlistValue(std::move(array));
  return true;
}

bool NSKeyedUnarchiver::readDictionary(Node object, const std::vector<std::string_view>& classes,
                                       int depth, std::optional<PlistValue>& out) {
  plist_t keys = plist_dict_get_item(object, "NS.keys");
  plist_t values = plist_dict_get_item(object, "NS.objects");
  if (!hasType(keys, PLIST_ARRAY) || !hasType(values, PLIST_ARRAY) ||
      plist_array_get_size(keys) != plist_array_get_size(values)) {
    fail("a dictionary's keys and values do not match");
    return false;
  }
  PlistValue::Dictionary dictionary;
  const uint32_t count = plist_array_get_size(keys);
  for (uint32_t i = 0; i < count; ++i) {
    std::optional<PlistValue> key;
    std::optional<PlistValue> value;
    if (!readMember(plist_array_get_item(keys, i), classes, depth, key)) return false;
    if (!key->isString()) {
      fail("a dictionary key is not a string");
      return false;
    }
    if (!readMember(plist_array_get_item(values, i), classes, depth, value)) return false;
    dictionary.insert_or_assign(*key->asString(), std::move(*value));
  }
  out = PlistValue(std::move(dictionary));
  return true;
}

bool NSKeyedUnarchiver::beginDecodingObject(std::string_view expected, std::string_view key) {
  plist_t item = lookup(key);
  if (item == nullptr) return false;
  std::uint64_t reference = 0;
  plist_t object = resolve(item, &reference);
  if (object == nullptr || isNull(object)) return false;
  const char* name = hasType(object, PLIST_DICT) ? className(object) : nullptr;
  if (name == nullptr || expected != name) {
    fail("the archive holds no object of class " + std::string(expected) + " for key '" +
         std::string(key) + "'");
    return false;
  }
  if (inProgress_[reference]) {
    fail("an object contains itself");
    return false;
  }
  if (scopes_.size() > static_cast<std::size_t>(kMaxObjectDepth) ||
      ++decodedObjects_ > kMaxDecodedObjects) {
    fail("objects are nested too deeply");
    return false;
  }
  inProgress_[reference] = true;
  scopes_.push_back({object, reference});
  return true;
}

void NSKeyedUnarchiver::endDecodingObject() {
  if (scopes_.size() <= 1) return;
  inProgress_[scopes_.back().reference] = false;
  scopes_.pop_back();
}

}  // namespace platform
