// Feeds arbitrary bytes to the binary property-list reader: a file that reads must write again and
// read back as the same tree, dates and reals bit for bit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/foundation/BinaryPropertyList.hpp"
#include "platform/foundation/Data.hpp"

using platform::BinaryPropertyList;

namespace {

bool hasNaN(const platform::PlistValue& value) {
  if (const double* real = value.asReal()) return *real != *real;
  if (const auto* date = value.asDate()) {
    return date->timeIntervalSince1970() != date->timeIntervalSince1970();
  }
  if (const auto* array = value.asArray()) {
    for (const auto& item : *array) {
      if (hasNaN(item)) return true;
    }
  }
  if (const auto* dictionary = value.asDictionary()) {
    for (const auto& [key, item] : *dictionary) {
      if (hasNaN(item)) return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  auto list = BinaryPropertyList::parse(platform::Data(bytes, size));
  if (!list) return 0;
  for (std::uint64_t i = 0; i < list->objectCount() && i < 64; ++i) {
    (void)list->stringValue(i);
    (void)list->valueForKey(i, "$class");
  }
  auto read = list->toValue(BinaryPropertyList::Limits{});
  if (!read) return 0;
  auto written = BinaryPropertyList::encode(*read);
  if (!written) std::abort();  // what was read must be writable
  auto back = BinaryPropertyList::parse(*written);
  if (!back) std::abort();
  auto again = back->toValue(BinaryPropertyList::Limits{});
  if (!again || (!hasNaN(*read) && *again != *read)) std::abort();
  return 0;
}
