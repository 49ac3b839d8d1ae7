#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Data.hpp"
#include "platform/foundation/NSCoder.hpp"
#include "platform/foundation/NSObject.hpp"
#include "platform/foundation/PlistValue.hpp"

namespace platform {

// Writes objects into the platform's keyed-archive format: a binary property list whose top level
// holds "$archiver" = "NSKeyedArchiver", "$version" = 100000, "$top" (the top-level keys) and
// "$objects" (every object, the first being "$null"), objects referring to one another by UID.
//
// Values written straight into the archiver land at the archive's top level; an object written
// with encodeCodedObject gets its own entry in "$objects" with a "$class" naming its class.
// Property-list objects are written the way the platform writes them: strings, numbers and data
// inline, dates, arrays and dictionaries as "NS.time", "NS.objects" and "NS.keys" objects.
// Keys beginning with "$" are escaped with a second "$" so they cannot clash with the format's own.
//
// One archiver makes one archive and is used by one thread at a time.
class NSKeyedArchiver : public NSObject, public NSCoder {
 public:
  // The key under which archivedDataWithRootObject writes its object.
  static constexpr std::string_view NSKeyedArchiveRootObjectKey = "root";

  // The platform's initRequiringSecureCoding: an empty archiver.
  static std::shared_ptr<NSKeyedArchiver> makeRequiringSecureCoding(bool requiresSecureCoding);
  ~NSKeyedArchiver() override;

  // An archive of `object` under the root key.
  template <typename T>
  static Data archivedDataWithRootObject(const T& object, bool requiresSecureCoding) {
    auto archiver = makeRequiringSecureCoding(requiresSecureCoding);
    archiver->encodeCodedObject(object, NSKeyedArchiveRootObjectKey);
    return archiver->encodedData();
  }
  static Data archivedDataWithRootPropertyList(const PlistValue& object, bool requiresSecureCoding);

  bool requiresSecureCoding() const override { return requiresSecureCoding_; }

  void encodeBool(bool value, std::string_view key) override;
  void encodeInt64(std::int64_t value, std::string_view key) override;
  void encodeDouble(double value, std::string_view key) override;
  void encodeObject(const std::optional<PlistValue>& object, std::string_view key) override;
  using NSCoder::encodeObject;

  // Finishes the archive; later writes are ignored. Called by encodedData.
  void finishEncoding();
  // The archive's bytes (finishing it first). The same bytes on every call; empty when a text
  // written into the archive is not well-formed UTF-8 (no file could hold it unchanged).
  Data encodedData();

  // An archiver reads nothing: these answer as for an empty archive.
  bool containsValueForKey(std::string_view) const override { return false; }
  bool decodeBoolForKey(std::string_view) override { return false; }
  std::int64_t decodeInt64ForKey(std::string_view) override { return 0; }
  double decodeDoubleForKey(std::string_view) override { return 0; }
  std::optional<PlistValue> decodeObjectOfClasses(const std::vector<std::string_view>&,
                                                  std::string_view) override {
    return std::nullopt;
  }

 protected:
  bool beginEncodingObject(std::string_view className, std::string_view key) override;
  void endEncodingObject() override;
  bool beginDecodingObject(std::string_view, std::string_view) override { return false; }
  void endDecodingObject() override {}

 private:
  explicit NSKeyedArchiver(bool requiresSecureCoding);

  struct Entry;
  struct State;
  // Sets `item` under the escaped `key` in the current scope.
  void setInScope(std::string_view key, Entry item);
  // Appends `item` to "$objects" and gives its UID.
  std::uint64_t appendObject(Entry item);
  std::uint64_t classReference(std::string_view className);
  std::uint64_t appendValue(const PlistValue& value);
  Entry classedObject(std::string_view className);

  bool requiresSecureCoding_;
  bool finished_ = false;
  std::unique_ptr<State> state_;
  std::map<std::string, std::uint64_t, std::less<>> classReferences_;
  Data encoded_;
};

}  // namespace platform
