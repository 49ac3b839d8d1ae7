#include "platform/foundation/NSKeyedArchiver.hpp"

#include <plist/plist.h>

#include <string>

namespace platform {

namespace {

constexpr std::uint64_t kArchiveVersion = 100000;
constexpr const char* kNullObject = "$null";

std::string escapedKey(std::string_view key) {
  std::string out;
  if (!key.empty() && key.front() == '$') out.push_back('$');
  out.append(key);
  return out;
}

}  // namespace

std::shared_ptr<NSKeyedArchiver> NSKeyedArchiver::makeRequiringSecureCoding(
    bool requiresSecureCoding) {
  return std::shared_ptr<NSKeyedArchiver>(new NSKeyedArchiver(requiresSecureCoding));
}

NSKeyedArchiver::NSKeyedArchiver(bool requiresSecureCoding)
    : requiresSecureCoding_(requiresSecureCoding) {
  root_ = plist_new_dict();
  plist_dict_set_item(root_, "$archiver", plist_new_string("NSKeyedArchiver"));
  plist_dict_set_item(root_, "$version", plist_new_uint(kArchiveVersion));
  plist_t top = plist_new_dict();
  plist_dict_set_item(root_, "$top", top);
  objects_ = plist_new_array();
  plist_dict_set_item(root_, "$objects", objects_);
  appendObject(plist_new_string(kNullObject));
  scopes_.push_back(top);
}

NSKeyedArchiver::~NSKeyedArchiver() { plist_free(root_); }

Data NSKeyedArchiver::archivedDataWithRootPropertyList(const PlistValue& object,
                                                       bool requiresSecureCoding) {
  auto archiver = makeRequiringSecureCoding(requiresSecureCoding);
  archiver->encodeObject(object, NSKeyedArchiveRootObjectKey);
  return archiver->encodedData();
}

void NSKeyedArchiver::setInScope(std::string_view key, Node item) {
  if (finished_) {
    plist_free(item);
    return;
  }
  plist_dict_set_item(scopes_.back(), escapedKey(key).c_str(), item);
}

std::uint64_t NSKeyedArchiver::appendObject(Node item) {
  plist_array_append_item(objects_, item);
  return objectCount_++;
}

void NSKeyedArchiver::encodeBool(bool value, std::string_view key) {
  setInScope(key, plist_new_bool(value ? 1 : 0));
}

void NSKeyedArchiver::encodeInt64(std::int64_t value, std::string_view key) {
  // libplist keeps 64 unsigned bits; a negative value travels as its two's complement, which is
  // how the binary format stores a signed 8-byte integer.
  setInScope(key, plist_new_uint(static_cast<std::uint64_t>(value)));
}

void NSKeyedArchiver::encodeDouble(double value, std::string_view key) {
  setInScope(key, plist_new_real(value));
}

void NSKeyedArchiver::encodeObject(const std::optional<PlistValue>& object, std::string_view key) {
  if (finished_) return;
  const std::uint64_t reference = object ? appendValue(*object) : 0;
  setInScope(key, plist_new_uid(reference));
}

std::uint64_t NSKeyedArchiver::classReference(std::string_view className) {
  if (auto found = classReferences_.find(className); found != classReferences_.end()) {
    return found->second;
  }
  plist_t description = plist_new_dict();
  const std::string name(className);
  plist_dict_set_item(description, "$classname", plist_new_string(name.c_str()));
  plist_t classes = plist_new_array();
  plist_array_append_item(classes, plist_new_string(name.c_str()));
  plist_array_append_item(classes, plist_new_string("NSObject"));
  plist_dict_set_item(description, "$classes", classes);
  const std::uint64_t reference = appendObject(description);
  classReferences_.emplace(name, reference);
  return reference;
}

NSKeyedArchiver::Node NSKeyedArchiver::classedObject(std::string_view className) {
  plist_t object = plist_new_dict();
  plist_dict_set_item(object, "$class", plist_new_uid(classReference(className)));
  return object;
}

std::uint64_t NSKeyedArchiver::appendValue(const PlistValue& value) {
  struct Writer {
    NSKeyedArchiver& self;
    Node operator()(bool v) const { return plist_new_bool(v ? 1 : 0); }
    Node operator()(std::int64_t v) const { return plist_new_uint(static_cast<std::uint64_t>(v)); }
    Node operator()(double v) const { return plist_new_real(v); }
    Node operator()(const std::string& v) const {
      if (v != kNullObject) return plist_new_string(v.c_str());
      // The text "$null" would read back as nil; write it as a string object instead.
      Node object = self.classedObject(NSStringClassName);
      plist_dict_set_item(object, "NS.string", plist_new_string(v.c_str()));
      return object;
    }
    Node operator()(const Data& v) const {
      return plist_new_data(reinterpret_cast<const char*>(v.bytes()), v.size());
    }
    Node operator()(const Date& v) const {
      Node object = self.classedObject(NSDateClassName);
      plist_dict_set_item(object, "NS.time", plist_new_real(v.timeIntervalSinceReferenceDate()));
      return object;
    }
    Node operator()(const PlistValue::Array& v) const {
      plist_t references = plist_new_array();
      for (const auto& item : v)
        plist_array_append_item(references, plist_new_uid(self.appendValue(item)));
      Node object = self.classedObject(NSArrayClassName);
      plist_dict_set_item(object, "NS.objects", references);
      return object;
    }
    Node operator()(const PlistValue::Dictionary& v) const {
      plist_t keys = plist_new_array();
      plist_t values = plist_new_array();
      for (const auto& [key, item] : v) {
        plist_array_append_item(keys, plist_new_uid(self.appendValue(PlistValue(key))));
        plist_array_append_item(values, plist_new_uid(self.appendValue(item)));
      }
      Node object = self.classedObject(NSDictionaryClassName);
      plist_dict_set_item(object, "NS.keys", keys);
      plist_dict_set_item(object, "NS.objects", values);
      return object;
    }
    // The platform archives its null as an object of class NSNull with no members.
    Node operator()(PlistValue::Null) const { return self.classedObject("NSNull"); }
  };
  return appendObject(std::visit(Writer{*this}, value.storage()));
}

bool NSKeyedArchiver::beginEncodingObject(std::string_view className, std::string_view key) {
  if (finished_) return false;
  Node object = classedObject(className);
  const std::uint64_t reference = appendObject(object);
  setInScope(key, plist_new_uid(reference));
  scopes_.push_back(object);
  return true;
}

void NSKeyedArchiver::endEncodingObject() {
  if (scopes_.size() > 1) scopes_.pop_back();
}

void NSKeyedArchiver::finishEncoding() {
  if (finished_) return;
  finished_ = true;
  char* bytes = nullptr;
  uint32_t length = 0;
  plist_to_bin(root_, &bytes, &length);
  encoded_ = Data(bytes, length);
  plist_to_bin_free(bytes);
}

Data NSKeyedArchiver::encodedData() {
  finishEncoding();
  return encoded_;
}

}  // namespace platform
