// Feeds arbitrary bytes to the property-list reader the way Info.plist and strings tables are
// read: as XML (or binary) property lists and as strings files.
#include <cstddef>
#include <cstdint>

#include "platform/foundation/Data.hpp"
#include "platform/foundation/PlistValue.hpp"
#include "platform/foundation/StringsTable.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const platform::Data data(bytes, size);
  (void)platform::PlistValue::fromPlistBytes(data);
  (void)platform::parseStringsTable(data);
  return 0;
}
