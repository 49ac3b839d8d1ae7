/*
 * Supplies the byte-level read, write and remove that StoredValue's codable family calls for the
 * iCloud store. Each forwards to one store call; JSON coding stays in StoredValue.
 */
#include "Corvane/storage/NSUbiquitousKeyValueStoreExtensions.hpp"

namespace corvane {

using Operations = CodableStoreOperations<platform::NSUbiquitousKeyValueStore>;

std::optional<platform::Data> Operations::readData(const platform::NSUbiquitousKeyValueStore& store,
                                                   const std::string& key) {
  // An absent result makes StoredValue::get return absent without trying to decode.
  return store.dataForKey(key);
}

void Operations::writeData(platform::NSUbiquitousKeyValueStore& store, const platform::Data& bytes,
                           const std::string& key) {
  store.setData(bytes, key);
}

void Operations::remove(platform::NSUbiquitousKeyValueStore& store, const std::string& key) {
  store.removeObjectForKey(key);
}

}  // namespace corvane
