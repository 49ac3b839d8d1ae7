/*
 * Supplies the byte-level read, write and remove that StoredValue's codable family calls for user
 * defaults, with bytes held as a property-list value.
 */
#include "Corvane/storage/NSUserDefaultsExtensions.hpp"

namespace corvane {

std::optional<platform::Data> CodableStoreOperations<platform::NSUserDefaults>::readData(
    const platform::NSUserDefaults& store, const std::string& key) {
  auto stored = store.valueForKey(key);
  // A key holding another type, such as text written by the plain family, reads as absent; the
  // check also guards the dereference below.
  if (!stored || !stored->isData()) return std::nullopt;
  return *stored->asData();
}

void CodableStoreOperations<platform::NSUserDefaults>::writeData(platform::NSUserDefaults& store,
                                                                 const platform::Data& bytes,
                                                                 const std::string& key) {
  store.setObject(platform::PlistValue(bytes), key);
}

void CodableStoreOperations<platform::NSUserDefaults>::remove(platform::NSUserDefaults& store,
                                                              const std::string& key) {
  // StoredValue::set with an absent value ends here too, through its remove.
  store.setURL(std::nullopt, key);
}

}  // namespace corvane
