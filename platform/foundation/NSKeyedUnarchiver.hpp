#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/foundation/BinaryPropertyList.hpp"
#include "platform/foundation/Data.hpp"
#include "platform/foundation/NSCoder.hpp"
#include "platform/foundation/NSKeyedArchiver.hpp"
#include "platform/foundation/NSObject.hpp"
#include "platform/foundation/PlistValue.hpp"

namespace platform {

// Reads the keyed archives that NSKeyedArchiver writes. Archives come from outside (stores,
// files, the network), so every step is checked and bounded: the file must be a well-formed
// binary property list within size, depth and expansion limits, every UID must name an existing
// object, every value must have the type its reader asks for, an object may not contain itself,
// and decoding stops after a fixed number of objects and a fixed number of text and byte payload
// bytes (objects that share one string through UIDs would otherwise copy it without bound). A
// failure yields 0, false or absent and records the coder's error; it never throws and never
// crashes.
//
// Secure coding (on by default, as the platform's initForReadingFromData sets it): an object comes
// out only when the decoding call names its class (a class named in the archive's "$classname"
// that the caller did not ask for, or that this stand-in does not know, is refused).
//
// One unarchiver reads one archive and is used by one thread at a time.
class NSKeyedUnarchiver : public NSObject, public NSCoder {
 public:
  static constexpr std::size_t kMaxArchiveBytes = 4u << 20;
  static constexpr int kMaxObjectDepth = 64;
  static constexpr std::size_t kMaxDecodedObjects = 100000;
  // Text and bytes that one unarchiver may hand out in all, counting each copy of a shared object.
  static constexpr std::size_t kMaxDecodedBytes = 16u << 20;

  // The platform's initForReadingFromData:error:. Null, with `error` set when given, when the
  // bytes are not a readable keyed archive.
  static std::shared_ptr<NSKeyedUnarchiver> makeForReadingFromData(const Data& data,
                                                                   NSCoderError* error = nullptr);
  ~NSKeyedUnarchiver() override = default;

  // The object of type T under the root key of `data`; absent, with `error` set when given,
  // when the archive is unreadable or holds no such object.
  template <typename T>
  static std::optional<T> unarchivedObjectOfClass(const Data& data, NSCoderError* error = nullptr) {
    auto unarchiver = makeForReadingFromData(data, error);
    if (!unarchiver) return std::nullopt;
    auto object = unarchiver->template decodeCodedObjectForKey<T>(
        NSKeyedArchiver::NSKeyedArchiveRootObjectKey);
    if (error && unarchiver->error()) *error = *unarchiver->error();
    return object;
  }

  bool requiresSecureCoding() const override { return requiresSecureCoding_; }
  // Without secure coding, decodeObjectOfClasses accepts any property-list object.
  void setRequiresSecureCoding(bool requiresSecureCoding) {
    requiresSecureCoding_ = requiresSecureCoding;
  }

  bool containsValueForKey(std::string_view key) const override;
  bool decodeBoolForKey(std::string_view key) override;
  std::int64_t decodeInt64ForKey(std::string_view key) override;
  double decodeDoubleForKey(std::string_view key) override;
  std::optional<PlistValue> decodeObjectOfClasses(const std::vector<std::string_view>& classes,
                                                  std::string_view key) override;

  // An unarchiver writes nothing.
  void encodeBool(bool, std::string_view) override {}
  void encodeInt64(std::int64_t, std::string_view) override {}
  void encodeDouble(double, std::string_view) override {}
  void encodeObject(const std::optional<PlistValue>&, std::string_view) override {}
  using NSCoder::encodeObject;

 protected:
  bool beginEncodingObject(std::string_view, std::string_view) override { return false; }
  void endEncodingObject() override {}
  bool beginDecodingObject(std::string_view className, std::string_view key) override;
  void endDecodingObject() override;

 private:
  using Node = std::uint64_t;  // an object of the parsed file; kNone for none
  static constexpr Node kNone = ~std::uint64_t{0};
  NSKeyedUnarchiver(BinaryPropertyList file, Node objects, Node top);

  struct Scope {
    Node dictionary;
    std::uint64_t reference;
  };

  Node lookup(std::string_view key) const;
  void fail(std::string description);
  // The object that a UID node names; kNone, with the error recorded, when it names none.
  Node resolve(Node uid, std::uint64_t* reference);
  // The "$classname" of an object dictionary's "$class"; absent when it has none.
  std::optional<std::string> className(Node object);
  bool isNull(Node object) const;
  // Reads the property-list object `reference`. False (error recorded) on failure; `out` stays
  // empty for the archive's nil.
  bool readObject(std::uint64_t reference, Node object,
                  const std::vector<std::string_view>& classes, int depth,
                  std::optional<PlistValue>& out);
  bool readMember(Node uid, const std::vector<std::string_view>& classes, int depth,
                  std::optional<PlistValue>& out);
  bool readClassedObject(std::string_view name, Node object,
                         const std::vector<std::string_view>& classes, int depth,
                         std::optional<PlistValue>& out);
  bool readArray(Node object, const std::vector<std::string_view>& classes, int depth,
                 std::optional<PlistValue>& out);
  bool readDictionary(Node object, const std::vector<std::string_view>& classes, int depth,
                      std::optional<PlistValue>& out);
  bool allows(const std::vector<std::string_view>& classes, std::string_view className) const;
  // Counts `bytes` of decoded text or data against kMaxDecodedBytes; false (error recorded) past
  // it.
  bool chargeBytes(std::uint64_t bytes);

  BinaryPropertyList file_;
  Node objects_;
  std::uint64_t objectCount_;
  bool requiresSecureCoding_ = true;
  std::vector<Scope> scopes_;
  std::vector<bool> inProgress_;
  std::size_t decodedObjects_ = 0;
  std::uint64_t decodedBytes_ = 0;
};

}  // namespace platform
