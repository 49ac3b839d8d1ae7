#include "platform/foundation/NSKeyedUnarchiver.hpp"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

namespace platform {

namespace {

constexpr std::uint64_t kArchiveVersion = 100000;
// The reference of the top-level scope, which is not an entry of "$objects". It must not be used
// as an index into `inProgress_`; endDecodingObject never pops that scope, so it never is.
constexpr std::uint64_t kNoObject = std::numeric_limits<std::uint64_t>::max();
using Kind = BinaryPropertyList::Kind;

// Must match the archiver's rule, or keys beginning with "$" would not be found. It also keeps a
// caller's "$class" from reading the format's own entry, since the lookup is for "$$class".
std::string escapedKey(std::string_view key) {
  std::string out;
  if (!key.empty() && key.front() == '$') out.push_back('$');
  out.append(key);
  return out;
}

// Property-list classes and their mutable subclasses, by the base class a caller names.
std::optional<std::string_view> propertyListBaseClass(std::string_view name) {
  // Maps "NSMutableArray" to "NSArray": the length is 7 more than the base's, "Mutable" follows
  // "NS", and the rest equals the base without its "NS". The length is compared first, so the
  // later substr calls stay within the name.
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

// The size limit of 4194304 bytes is applied before parsing, so an oversized input costs no
// parsing work. Each later check relies on the earlier ones, and kinds are tested before values
// are read. `error` is written only on rejection.
std::shared_ptr<NSKeyedUnarchiver> NSKeyedUnarchiver::makeForReadingFromData(const Data& data,
                                                                             NSCoderError* error) {
  auto reject = [error](std::string description) -> std::shared_ptr<NSKeyedUnarchiver> {
    if (error) *error = corrupt(std::move(description));
    return nullptr;
  };
  if (data.size() > kMaxArchiveBytes) return reject("the archive is too large");
  auto file = BinaryPropertyList::parse(data);
  if (!file) return reject("the data is not a binary property list");
  const Node root = file->topObject();
  if (file->kind(root) != Kind::Dictionary) return reject("the archive is not a dictionary");
  const auto archiver = file->valueForKey(root, "$archiver");
  if (!archiver || !file->stringEquals(*archiver, "NSKeyedArchiver")) {
    return reject("the data is not a keyed archive");
  }
  const auto version = file->valueForKey(root, "$version");
  if (!version || file->kind(*version) != Kind::Integer ||
      file->integerValue(*version) != static_cast<std::int64_t>(kArchiveVersion)) {
    return reject("unsupported archive version");
  }
  const auto objects = file->valueForKey(root, "$objects");
  const auto top = file->valueForKey(root, "$top");
  if (!objects || !top || file->kind(*objects) != Kind::Array ||
      file->kind(*top) != Kind::Dictionary) {
    return reject("the archive has no objects or no top level");
  }
  // The constructor is private, so make_shared cannot call it. The nodes are plain numbers and are
  // handed over together with the file they index.
  return std::shared_ptr<NSKeyedUnarchiver>(
      new NSKeyedUnarchiver(std::move(*file), *objects, *top));
}

// The count is read from `file_`, not from the parameter, which has been moved from by then. This
// depends on `file_` being declared before `objectCount_`.
NSKeyedUnarchiver::NSKeyedUnarchiver(BinaryPropertyList file, Node objects, Node top)
    : file_(std::move(file)), objects_(objects), objectCount_(file_.count(objects)) {
  scopes_.push_back({top, kNoObject});
  // One flag per UID, set while that object is being read or is open as a scope.
  inProgress_.assign(objectCount_, false);
}

void NSKeyedUnarchiver::fail(std::string description) {
  failWithError(corrupt(std::move(description)));
}

// Searches the innermost scope only; a key missing there is not looked for in the outer ones.
NSKeyedUnarchiver::Node NSKeyedUnarchiver::lookup(std::string_view key) const {
  return file_.valueForKey(scopes_.back().dictionary, escapedKey(key)).value_or(kNone);
}

bool NSKeyedUnarchiver::containsValueForKey(std::string_view key) const {
  return lookup(key) != kNone;
}

// A missing key gives false without an error, while a value of another kind records one. Use
// containsValueForKey to tell a stored false from a missing one; the integer and double readers
// work the same way.
bool NSKeyedUnarchiver::decodeBoolForKey(std::string_view key) {
  const Node item = lookup(key);
  if (item == kNone) return false;
  if (file_.kind(item) != Kind::Boolean) {
    fail("the value for key '" + std::string(key) + "' is not a boolean");
    return false;
  }
  return file_.booleanValue(item);
}

std::int64_t NSKeyedUnarchiver::decodeInt64ForKey(std::string_view key) {
  const Node item = lookup(key);
  if (item == kNone) return 0;
  if (file_.kind(item) == Kind::UnsignedInteger) {
    fail("the value for key '" + std::string(key) + "' does not fit 64 signed bits");
    return 0;
  }
  if (file_.kind(item) != Kind::Integer) {
    fail("the value for key '" + std::string(key) + "' is not an integer");
    return 0;
  }
  return file_.integerValue(item);
}

double NSKeyedUnarchiver::decodeDoubleForKey(std::string_view key) {
  const Node item = lookup(key);
  if (item == kNone) return 0;
  if (file_.kind(item) == Kind::Real) return file_.realValue(item);
  if (file_.kind(item) == Kind::Integer) return static_cast<double>(file_.integerValue(item));
  if (file_.kind(item) == Kind::UnsignedInteger) {
    return static_cast<double>(file_.unsignedIntegerValue(item));
  }
  fail("the value for key '" + std::string(key) + "' is not a number");
  return 0;
}

// Turns a UID into the node of the object it names. With 5 objects the valid UIDs are 0 to 4.
// `reference` receives the UID, which indexes `inProgress_`, whereas the returned node is a
// position in the parsed file; on failure `reference` is left unchanged.
NSKeyedUnarchiver::Node NSKeyedUnarchiver::resolve(Node uid, std::uint64_t* reference) {
  if (uid == kNone || file_.kind(uid) != Kind::UID) {
    fail("a value that should refer to an object does not");
    return kNone;
  }
  const std::uint64_t value = file_.uidValue(uid);
  if (value >= objectCount_) {
    fail("an object reference is out of range");
    return kNone;
  }
  if (reference) *reference = value;
  return file_.element(objects_, value);
}

// Goes by the text, not by UID 0, so any bare "$null" string in the object list counts as nil.
// That is why the archiver wraps a real string with this text in an object.
bool NSKeyedUnarchiver::isNull(Node object) const { return file_.stringEquals(object, "$null"); }

// A bad "$class" reference is recorded by resolve; the other failures return absent silently and
// leave the error to the caller. "$classes" may be missing, but when present it must be an array.
// Its contents are not used.
std::optional<std::string> NSKeyedUnarchiver::className(Node object) {
  const auto classUID = file_.valueForKey(object, "$class");
  if (!classUID) return std::nullopt;
  const Node description = resolve(*classUID, nullptr);
  if (description == kNone || file_.kind(description) != Kind::Dictionary) return std::nullopt;
  const auto name = file_.valueForKey(description, "$classname");
  if (!name || file_.kind(*name) != Kind::String) return std::nullopt;
  const auto classes = file_.valueForKey(description, "$classes");
  if (classes && file_.kind(*classes) != Kind::Array) return std::nullopt;
  auto text = file_.stringValue(*name);
  // A name with an embedded NUL is not a class name.
  if (!text || text->find('\0') != std::string::npos) return std::nullopt;
  return text;
}

// Compares with the remaining allowance rather than adding first, so a huge `bytes` cannot wrap
// around. With 16777000 of 16777216 bytes used, 216 remain and a request for 300 is refused
// without changing the total.
bool NSKeyedUnarchiver::chargeBytes(std::uint64_t bytes) {
  if (bytes > kMaxDecodedBytes - decodedBytes_) {  // decodedBytes_ never passes the limit
    fail("the archive's objects expand to too much text and data");
    return false;
  }
  decodedBytes_ += bytes;
  return true;
}

// Matches names exactly. Callers pass the base class, so allowing the array class also admits its
// mutable form.
bool NSKeyedUnarchiver::allows(const std::vector<std::string_view>& classes,
                               std::string_view name) const {
  if (!requiresSecureCoding_) return true;
  return std::find(classes.begin(), classes.end(), name) != classes.end();
}

// An absent result has two meanings: a missing key or an archived nil records no error, while a
// bad reference, a refused class or damaged content does.
std::optional<PlistValue> NSKeyedUnarchiver::decodeObjectOfClasses(
    const std::vector<std::string_view>& classes, std::string_view key) {
  const Node item = lookup(key);
  if (item == kNone) return std::nullopt;
  std::uint64_t reference = 0;
  const Node object = resolve(item, &reference);
  if (object == kNone) return std::nullopt;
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
  switch (file_.kind(object)) {
    case Kind::String: {
      if (isNull(object)) return true;
      auto text = file_.stringValue(object);
      if (!text) {
        fail("a string is damaged");
        return false;
      }
      if (!chargeBytes(text->size())) return false;
      return admit(NSStringClassName, PlistValue(std::move(*text)));
    }
    case Kind::Boolean:
      return admit(NSNumberClassName, PlistValue(file_.booleanValue(object)));
    case Kind::Integer:
      return admit(NSNumberClassName,
                   PlistValue(static_cast<long long>(file_.integerValue(object))));
    case Kind::UnsignedInteger:
      return admit(NSNumberClassName,
                   PlistValue(static_cast<unsigned long long>(file_.unsignedIntegerValue(object))));
    case Kind::Real:
      return admit(NSNumberClassName, PlistValue(file_.realValue(object)));
    case Kind::Data: {
      const std::string_view bytes = file_.dataValue(object);
      if (!chargeBytes(bytes.size())) return false;
      return admit(NSDataClassName, PlistValue(Data(bytes.data(), bytes.size())));
    }
    case Kind::Dictionary: {
      const auto name = className(object);
      if (!name) {
        fail("an object has no class");
        return false;
      }
      if (inProgress_[reference]) {
        fail("an object contains itself");
        return false;
      }
      inProgress_[reference] = true;
      const bool ok = readClassedObject(*name, object, classes, depth, out);
      inProgress_[reference] = false;
      return ok;
    }
    default:
      fail("an object of an unknown kind");
      return false;
  }
}

// The name must map to one of the property-list classes even when secure coding is off, since
// there is no reader for others. The readers below leave `out` empty when the payload is missing
// or of the wrong kind, and the check at the end turns that into an error.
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
    // The text is stored inline, not through a UID, and is not tested for nil. A wrapped "$null"
    // therefore comes back as an ordinary string.
    const auto member = file_.valueForKey(object, "NS.string");
    auto text = member ? file_.stringValue(*member) : std::nullopt;
    if (text && !chargeBytes(text->size())) return false;
    if (text) out = PlistValue(std::move(*text));
  } else if (*base == NSDataClassName) {
    const auto bytes = file_.valueForKey(object, "NS.bytes");
    if (bytes && file_.kind(*bytes) == Kind::Data) {
      const std::string_view payload = file_.dataValue(*bytes);
      if (!chargeBytes(payload.size())) return false;
      out = PlistValue(Data(payload.data(), payload.size()));
    }
  } else if (*base == NSDateClassName) {
    const auto time = file_.valueForKey(object, "NS.time");
    if (time && file_.kind(*time) == Kind::Real) {
      out = PlistValue(Date::dateWithTimeIntervalSinceReferenceDate(file_.realValue(*time)));
    }
  }
  if (!out) fail("an object of class " + std::string(name) + " is damaged");
  return out.has_value();
}

// Reads one element of a collection, one level deeper than its container. Nil is a success for
// readObject but has no place in a collection, so it becomes a failure here; after true, callers
// may dereference `out`.
bool NSKeyedUnarchiver::readMember(Node uid, const std::vector<std::string_view>& classes,
                                   int depth, std::optional<PlistValue>& out) {
  std::uint64_t reference = 0;
  const Node object = resolve(uid, &reference);
  if (object == kNone || !readObject(reference, object, classes, depth + 1, out)) return false;
  if (!out) fail("a collection holds nil");
  return out.has_value();
}

// The same class list applies to the members, so under secure coding an array of strings needs
// both the array and the string class named. One bad member fails the whole array, and `out` is
// set only when all are read.
bool NSKeyedUnarchiver::readArray(Node object, const std::vector<std::string_view>& classes,
                                  int depth, std::optional<PlistValue>& out) {
  const auto members = file_.valueForKey(object, "NS.objects");
  if (!members || file_.kind(*members) != Kind::Array) {
    fail("an array has no members");
    return false;
  }
  PlistValue::Array array;
  const std::uint64_t count = file_.count(*members);
  // Each pass uses up at least one of the allowed object visits, so the limit ends the loop
  // however large the stored count is.
  for (std::uint64_t i = 0; i < count; ++i) {
    std::optional<PlistValue> member;
    if (!readMember(file_.element(*members, i), classes, depth, member)) return false;
    array.push_back(std::move(*member));
  }
  out = PlistValue(std::move(array));
  return true;
}

bool NSKeyedUnarchiver::readDictionary(Node object, const std::vector<std::string_view>& classes,
                                       int depth, std::optional<PlistValue>& out) {
  const auto keys = file_.valueForKey(object, "NS.keys");
  const auto values = file_.valueForKey(object, "NS.objects");
  // The kinds are tested before the counts are compared. Equal counts let one index serve both
  // lists in the loop.
  if (!keys || !values || file_.kind(*keys) != Kind::Array || file_.kind(*values) != Kind::Array ||
      file_.count(*keys) != file_.count(*values)) {
    fail("a dictionary's keys and values do not match");
    return false;
  }
  PlistValue::Dictionary dictionary;
  const std::uint64_t count = file_.count(*keys);
  for (std::uint64_t i = 0; i < count; ++i) {
    std::optional<PlistValue> key;
    std::optional<PlistValue> value;
    if (!readMember(file_.element(*keys, i), classes, depth, key)) return false;
    // Tested before the value is read, so a bad key costs no work on its value. Keys pass the
    // class check too, so under secure coding the string class must be among those allowed.
    if (!key->isString()) {
      fail("a dictionary key is not a string");
      return false;
    }
    if (!readMember(file_.element(*values, i), classes, depth, value)) return false;
    // If a key occurs twice, the later value replaces the earlier one.
    dictionary.insert_or_assign(*key->asString(), std::move(*value));
  }
  out = PlistValue(std::move(dictionary));
  return true;
}

// Enters a coded object so that the following keyed reads look inside it. The name must equal the
// archived one exactly, whether or not secure coding is on. False means no scope was opened; a
// missing key or nil gives it without an error.
bool NSKeyedUnarchiver::beginDecodingObject(std::string_view expected, std::string_view key) {
  const Node item = lookup(key);
  if (item == kNone) return false;
  std::uint64_t reference = 0;
  const Node object = resolve(item, &reference);
  if (object == kNone || isNull(object)) return false;
  const auto name =
      file_.kind(object) == Kind::Dictionary ? className(object) : std::optional<std::string>();
  if (!name || expected != *name) {
    fail("the archive holds no object of class " + std::string(expected) + " for key '" +
         std::string(key) + "'");
    return false;
  }
  if (inProgress_[reference]) {
    fail("an object contains itself");
    return false;
  }
  // The size includes the top level, so up to 64 objects can be open at once below it. A refusal
  // for depth skips the increment, because the second test is then not evaluated.
  if (scopes_.size() > static_cast<std::size_t>(kMaxObjectDepth) ||
      ++decodedObjects_ > kMaxDecodedObjects) {
    fail("objects are nested too deeply");
    return false;
  }
  // Also seen by readObject, so a property-list value inside this object cannot refer back to it.
  inProgress_[reference] = true;
  scopes_.push_back({object, reference});
  return true;
}

// Pairs with a beginDecodingObject that returned true. Clearing the flag lets the same object be
// decoded again under another key, and an extra call at the top level does nothing.
void NSKeyedUnarchiver::endDecodingObject() {
  if (scopes_.size() <= 1) return;
  inProgress_[scopes_.back().reference] = false;
  scopes_.pop_back();
}

}  // namespace platform
