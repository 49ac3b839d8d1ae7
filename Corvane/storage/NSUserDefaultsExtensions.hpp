#pragma once

#include <optional>
#include <string>

#include "Corvane/storage/StoredValue.hpp"
#include "platform/foundation/Data.hpp"
#include "platform/foundation/NSUserDefaults.hpp"

namespace corvane {

// The codable family on the user-defaults store: reads the stored value when it is byte data,
// writes the JSON bytes with setObject, and removes the key with setURL(absent).
template <>
struct CodableStoreOperations<platform::NSUserDefaults> {
  static std::optional<platform::Data> readData(const platform::NSUserDefaults& store,
                                                const std::string& key);
  static void writeData(platform::NSUserDefaults& store, const platform::Data& bytes,
                        const std::string& key);
  static void remove(platform::NSUserDefaults& store, const std::string& key);
};

}  // namespace corvane
