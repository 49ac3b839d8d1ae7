#include "platform/foundation/NSKeyedArchiver.hpp"

#include <deque>
#include <string>

#include "platform/foundation/BinaryPropertyList.hpp"

namespace platform {

namespace {

constexpr std::uint64_t kArchiveVersion = 100000;
constexpr const char* kNullObject = "$null";

// Doubles a leading "$" and changes nothing else: "$class" becomes "$$class", "name" stays "name",
// and an empty key stays empty. The unarchiver applies the same rule on lookup, so the two must
// change together.
std::string escapedKey(std::string_view key) {
  std::string out;
  if (!key.empty() && key.front() == '$') out.push_back('$');
  out.append(key);
  return out;
}

}  // namespace

// One value of the archive: a scalar, a UID, a list of UIDs, or a keyed object (the top level,
// an object's own keys, a class description).
struct NSKeyedArchiver::Entry {
  enum class Type {
    Boolean,
    Integer,
    UnsignedInteger,
    Real,
    String,
    Data,  // scalars
    UID,
    UIDs,
    Strings,
    Keyed  // references and keyed objects
  };
  Type type = Type::Keyed;
  bool boolean = false;
  std::int64_t integer = 0;
  std::uint64_t unsignedInteger = 0;
  double real = 0;
  std::string text;
  Data bytes;
  std::vector<std::uint64_t> uids;
  std::vector<std::string> strings;
  // Parallel to `values`: keys[i] names values[i]. Only set() adds to them, which keeps their
  // lengths equal.
  std::vector<std::string> keys;
  std::vector<Entry> values;

  static Entry ofUID(std::uint64_t uid) {
    Entry entry;
    entry.type = Type::UID;
    entry.integer = static_cast<std::int64_t>(uid);
    return entry;
  }

  // A repeated key overwrites its value and keeps its first position, so a dictionary never gets
  // the same key twice. The search is linear in the number of keys.
  void set(std::string key, Entry value) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] == key) {
        values[i] = std::move(value);
        return;
      }
    }
    keys.push_back(std::move(key));
    values.push_back(std::move(value));
  }

  // Adds this entry (and what it holds) to `writer`; absent when it holds text that is not
  // well-formed UTF-8.
  std::optional<std::uint64_t> write(BinaryPropertyList::Writer& writer) const {
    switch (type) {
      case Type::Boolean:
        return writer.addBoolean(boolean);
      case Type::Integer:
        return writer.addInteger(integer);
      case Type::UnsignedInteger:
        return writer.addUnsignedInteger(unsignedInteger);
      case Type::Real:
        return writer.addReal(real);
      case Type::String:
        return writer.addString(text);
      case Type::Data:
        return writer.addData(
            std::string_view(reinterpret_cast<const char*>(bytes.bytes()), bytes.size()));
      case Type::UID:
        return writer.addUID(static_cast<std::uint64_t>(integer));
      case Type::UIDs: {
        std::vector<std::uint64_t> members;
        for (std::uint64_t uid : uids) members.push_back(writer.addUID(uid));
        return writer.addArray(members);
      }
      case Type::Strings: {
        std::vector<std::uint64_t> members;
        for (const auto& item : strings) {
          auto member = writer.addString(item);
          if (!member) return std::nullopt;
          members.push_back(*member);
        }
        return writer.addArray(members);
      }
      case Type::Keyed: {
        std::vector<std::uint64_t> keyObjects;
        std::vector<std::uint64_t> valueObjects;
        for (std::size_t i = 0; i < keys.size(); ++i) {
          auto key = writer.addString(keys[i]);
          auto value = values[i].write(writer);
          if (!key || !value) return std::nullopt;
          keyObjects.push_back(*key);
          valueObjects.push_back(*value);
        }
        return writer.addDictionary(keyObjects, valueObjects);
      }
    }
    return std::nullopt;
  }
};

// An object's index in `objects` is its UID, so entries may only be appended, never removed or
// reordered. The last element of `scopes` receives the keyed writes.
struct NSKeyedArchiver::State {
  Entry top;
  std::deque<Entry> objects;  // stable addresses: scopes point into it
  std::vector<Entry*> scopes;
};

std::shared_ptr<NSKeyedArchiver> NSKeyedArchiver::makeRequiringSecureCoding(
    bool requiresSecureCoding) {
  return std::shared_ptr<NSKeyedArchiver>(new NSKeyedArchiver(requiresSecureCoding));
}

// "$null" must be the first object appended: that gives it UID 0, which encodeObject uses for an
// absent object. The top level is then the bottom scope and stays there for the archiver's life,
// so `scopes` is never empty.
NSKeyedArchiver::NSKeyedArchiver(bool requiresSecureCoding)
    : requiresSecureCoding_(requiresSecureCoding), state_(std::make_unique<State>()) {
  Entry null;
  null.type = Entry::Type::String;
  null.text = kNullObject;
  appendObject(std::move(null));
  state_->scopes.push_back(&state_->top);
}

NSKeyedArchiver::~NSKeyedArchiver() = default;

Data NSKeyedArchiver::archivedDataWithRootPropertyList(const PlistValue& object,
                                                       bool requiresSecureCoding) {
  auto archiver = makeRequiringSecureCoding(requiresSecureCoding);
  archiver->encodeObject(object, NSKeyedArchiveRootObjectKey);
  return archiver->encodedData();
}

// All keyed writes go through here, which is where keys are escaped and late writes dropped.
// Format keys such as "$class" are set directly on the entry instead, since escaping would turn
// them into "$$class".
void NSKeyedArchiver::setInScope(std::string_view key, Entry item) {
  if (finished_) return;
  state_->scopes.back()->set(escapedKey(key), std::move(item));
}

std::uint64_t NSKeyedArchiver::appendObject(Entry item) {
  state_->objects.push_back(std::move(item));
  return state_->objects.size() - 1;
}

void NSKeyedArchiver::encodeBool(bool value, std::string_view key) {
  Entry entry;
  entry.type = Entry::Type::Boolean;
  entry.boolean = value;
  setInScope(key, std::move(entry));
}

void NSKeyedArchiver::encodeInt64(std::int64_t value, std::string_view key) {
  Entry entry;
  entry.type = Entry::Type::Integer;
  entry.integer = value;
  setInScope(key, std::move(entry));
}

void NSKeyedArchiver::encodeDouble(double value, std::string_view key) {
  Entry entry;
  entry.type = Entry::Type::Real;
  entry.real = value;
  setInScope(key, std::move(entry));
}

// The check comes before appendValue, which would otherwise grow the object list before setInScope
// dropped the reference. An absent object is stored as UID 0, the "$null" entry, so its key is
// still present in the archive.
void NSKeyedArchiver::encodeObject(const std::optional<PlistValue>& object, std::string_view key) {
  if (finished_) return;
  const std::uint64_t reference = object ? appendValue(*object) : 0;
  setInScope(key, Entry::ofUID(reference));
}

// Gives the UID of the class description, appending it on first use and reusing it afterwards, so
// a thousand dates share one description. The map's transparent comparison lets the lookup take
// the view without building a string.
std::uint64_t NSKeyedArchiver::classReference(std::string_view className) {
  if (auto found = classReferences_.find(className); found != classReferences_.end()) {
    return found->second;
  }
  const std::string name(className);
  Entry description;
  Entry nameEntry;
  nameEntry.type = Entry::Type::String;
  nameEntry.text = name;
  description.set("$classname", std::move(nameEntry));
  Entry classes;
  classes.type = Entry::Type::Strings;
  classes.strings = {name, "NSObject"};
  description.set("$classes", std::move(classes));
  const std::uint64_t reference = appendObject(std::move(description));
  classReferences_.emplace(name, reference);
  return reference;
}

// May append the class description to the object list as a side effect, so the description gets a
// lower UID than the object returned here, which the caller has yet to append.
NSKeyedArchiver::Entry NSKeyedArchiver::classedObject(std::string_view className) {
  Entry object;
  object.set("$class", Entry::ofUID(classReference(className)));
  return object;
}

std::uint64_t NSKeyedArchiver::appendValue(const PlistValue& value) {
  auto scalar = [](Entry::Type type) {
    Entry entry;
    entry.type = type;
    return entry;
  };
  Entry entry;
  switch (value.kind()) {
    case PlistValue::Kind::Boolean:
      entry = scalar(Entry::Type::Boolean);
      entry.boolean = *value.asBoolean();
      break;
    case PlistValue::Kind::Integer:
      entry = scalar(Entry::Type::Integer);
      entry.integer = *value.asInteger();
      break;
    case PlistValue::Kind::UnsignedInteger:
      entry = scalar(Entry::Type::UnsignedInteger);
      entry.unsignedInteger = *value.asUnsignedInteger();
      break;
    case PlistValue::Kind::Real:
      entry = scalar(Entry::Type::Real);
      entry.real = *value.asReal();
      break;
    case PlistValue::Kind::String: {
      Entry text = scalar(Entry::Type::String);
      text.text = *value.asString();
      if (text.text != kNullObject) {
        entry = std::move(text);
      } else {
        // The text "$null" would read back as nil; write it as a string object instead.
        entry = classedObject(NSStringClassName);
        entry.set("NS.string", std::move(text));
      }
      break;
    }
    case PlistValue::Kind::Data:
      entry = scalar(Entry::Type::Data);
      entry.bytes = *value.asData();
      break;
    case PlistValue::Kind::Date: {
      entry = classedObject(NSDateClassName);
      Entry time = scalar(Entry::Type::Real);
      time.real = value.asDate()->timeIntervalSinceReferenceDate();
      entry.set("NS.time", std::move(time));
      break;
    }
    case PlistValue::Kind::Array: {
      Entry references = scalar(Entry::Type::UIDs);
      for (const auto& item : *value.asArray()) references.uids.push_back(appendValue(item));
      entry = classedObject(NSArrayClassName);
      entry.set("NS.objects", std::move(references));
      break;
    }
    case PlistValue::Kind::Dictionary: {
      Entry keys = scalar(Entry::Type::UIDs);
      Entry values = scalar(Entry::Type::UIDs);
      for (const auto& [key, item] : *value.asDictionary()) {
        keys.uids.push_back(appendValue(PlistValue(key)));
        values.uids.push_back(appendValue(item));
      }
      entry = classedObject(NSDictionaryClassName);
      entry.set("NS.keys", std::move(keys));
      entry.set("NS.objects", std::move(values));
      break;
    }
    case PlistValue::Kind::Null:
      // The platform archives its null as an object of class NSNull with no members.
      entry = classedObject("NSNull");
      break;
  }
  return appendObject(std::move(entry));
}

// The reference has to be set before the new scope is pushed, or the key would land inside the
// object it refers to. False means that no scope was opened. The pointer stays valid while later
// objects are appended, because a deque does not move its elements on push_back.
bool NSKeyedArchiver::beginEncodingObject(std::string_view className, std::string_view key) {
  if (finished_) return false;
  const std::uint64_t reference = appendObject(classedObject(className));
  setInScope(key, Entry::ofUID(reference));
  state_->scopes.push_back(&state_->objects[reference]);
  return true;
}

// Keeps the bottom scope, so a surplus call cannot remove the top level that setInScope relies on.
void NSKeyedArchiver::endEncodingObject() {
  if (state_->scopes.size() > 1) state_->scopes.pop_back();
}

// The flag is set before any writing, so a failure is final: `encoded_` stays empty and later
// calls do not try again.
void NSKeyedArchiver::finishEncoding() {
  if (finished_) return;
  finished_ = true;
  BinaryPropertyList::Writer writer;
  std::vector<std::uint64_t> objects;
  // Writes in UID order, so that position n of "$objects" is the object with UID n.
  for (const Entry& object : state_->objects) {
    auto index = object.write(writer);
    if (!index) return;  // text that is not UTF-8: no archive (encodedData is empty)
    objects.push_back(*index);
  }
  const std::uint64_t objectsArray = writer.addArray(objects);
  const auto top = state_->top.write(writer);
  if (!top) return;
  const std::uint64_t archiver = *writer.addString("NSKeyedArchiver");
  const std::uint64_t version = writer.addInteger(static_cast<std::int64_t>(kArchiveVersion));
  // The order here must match the value list passed to addDictionary below, which pairs the two by
  // position. The literals are plain ASCII, so the strings are well-formed and the results can be
  // dereferenced.
  const std::vector<std::uint64_t> keys{*writer.addString("$archiver"),
                                        *writer.addString("$objects"), *writer.addString("$top"),
                                        *writer.addString("$version")};
  const std::uint64_t root = writer.addDictionary(keys, {archiver, objectsArray, *top, version});
  encoded_ = writer.finish(root);
}

Data NSKeyedArchiver::encodedData() {
  finishEncoding();
  return encoded_;
}

}  // namespace platform
