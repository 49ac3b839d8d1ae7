#pragma once

#include <optional>
#include <string>

#include "Corvane/storage/StoredValue.hpp"
#include "platform/foundation/Data.hpp"
#include "platform/foundation/NSUbiquitousKeyValueStore.hpp"

namespace corvane {

// The codable family on the iCloud store: reads with dataForKey, writes with setData and removes
// with removeObjectForKey.
template <>
struct CodableStoreOperations<platform::NSUbiquitousKeyValueStore> {
  static std::optional<platform::Data> readData(const platform::NSUbiquitousKeyValueStore& store,
                                                const std::string& key);
  static void writeData(platform::NSUbiquitousKeyValueStore& store, const platform::Data& bytes,
                        const std::string& key);
  static void remove(platform::NSUbiquitousKeyValueStore& store, const std::string& key);
};

}  // namespace corvane
