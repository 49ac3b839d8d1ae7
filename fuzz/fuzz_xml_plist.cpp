// Feeds arbitrary bytes to the property-list readers the way Info.plist and strings tables are
// read: as XML (or binary) property lists and as strings files. An XML file that reads must write
// as XML again and read back as the same tree (NaN compared by kind, as it equals nothing).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/foundation/BinaryPropertyList.hpp"
#include "platform/foundation/Data.hpp"
#include "platform/foundation/PlistValue.hpp"
#include "platform/foundation/StringsTable.hpp"

namespace {

using platform::PlistValue;

// Equal trees, with a NaN equal to a NaN.
bool same(const PlistValue& a, const PlistValue& b) {
  if (a.kind() != b.kind()) return false;
  if (const double* real = a.asReal()) {
    return (std::isnan(*real) && std::isnan(*b.asReal())) || a == b;
  }
  if (const auto* array = a.asArray()) {
    const auto& other = *b.asArray();
    if (array->size() != other.size()) return false;
    for (std::size_t i = 0; i < array->size(); ++i) {
      if (!same((*array)[i], other[i])) return false;
    }
    return true;
  }
  if (const auto* dictionary = a.asDictionary()) {
    const auto& other = *b.asDictionary();
    if (dictionary->size() != other.size()) return false;
    for (auto i = dictionary->begin(), j = other.begin(); i != dictionary->end(); ++i, ++j) {
      if (i->first != j->first || !same(i->second, j->second)) return false;
    }
    return true;
  }
  return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const platform::Data data(bytes, size);
  (void)platform::parseStringsTable(data);
  std::string error;
  const auto read = PlistValue::fromPlistBytes(data, PlistValue::kMaxNestingDepth, &error);
  if (!read) {
    if (error.empty()) std::abort();  // every refusal says why
    return 0;
  }
  if (platform::BinaryPropertyList::looksBinary(data)) return 0;  // fuzz_binary_plist's part
  const std::string written = read->toXMLPlist(&error);
  if (written.empty()) std::abort();  // what was read must be writable
  const auto back = PlistValue::fromPlistBytes(platform::Data::fromString(written));
  if (!back || !same(*read, *back)) std::abort();
  // The binary form holds the same tree.
  const auto binary = PlistValue::fromPlistBytes(read->toBinaryPlist());
  if (!binary || !same(*read, *binary)) std::abort();
  return 0;
}
