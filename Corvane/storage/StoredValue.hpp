#pragma once

#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "Corvane/storage/PlainStoredValue.hpp"
#include "Corvane/storage/RawValue.hpp"
#include "platform/foundation/Data.hpp"
#include "platform/foundation/JSONCoding.hpp"
#include "platform/foundation/PlistValue.hpp"

namespace corvane {

// The three families of typed, keyed access to the key-value stores.
enum class StoredFamily {
  plain,     // the value itself (PlainStoredValue)
  rawValue,  // the value's raw value (RawValueTraits)
  codable,   // the value's JSON text as byte data (to_json / from_json)
};

// How the codable family reads, writes and removes JSON bytes in one kind of store. Each store's
// extension header specialises it (NSUserDefaultsExtensions.hpp,
// NSUbiquitousKeyValueStoreExtensions.hpp).
template <typename Store>
struct CodableStoreOperations;

// The family stored<T> uses for T: raw-value when T declares a raw value, plain when T is a plain
// type, codable otherwise.
template <typename T>
constexpr StoredFamily defaultStoredFamily() {
  if constexpr (RawRepresentable<T>) {
    return StoredFamily::rawValue;
  } else if constexpr (PlainStorable<T>) {
    return StoredFamily::plain;
  } else {
    // A number the stores cannot hold (unsigned 64-bit) would otherwise quietly become JSON text.
    static_assert(!std::is_arithmetic_v<T>, "no store holds this number type; use int64_t");
    return StoredFamily::codable;
  }
}

// Typed access to one key of one store: get, set, remove, modify. Nothing here throws or reports
// an error: whatever cannot be read reads as absent, and a value that cannot be encoded is not
// written (the earlier value stays). The store does the locking, so any thread may use this; the
// object refers to the store and must not outlive it.
//
// Store operations per family, on either store (`Store` is platform::NSUserDefaults or
// platform::NSUbiquitousKeyValueStore):
//   plain, raw-value: read valueForKey; write setObject; write absent setObject(absent)
//   codable:          CodableStoreOperations<Store>
template <typename T, StoredFamily Family, typename Store>
class StoredValue {
 public:
  StoredValue(Store& store, std::string key) : store_(store), key_(std::move(key)) {}

  const std::string& key() const { return key_; }

  // The stored value as a T; absent when nothing usable is stored.
  std::optional<T> get() const {
    if constexpr (Family == StoredFamily::plain) {
      auto stored = store_.valueForKey(key_);
      if (!stored) return std::nullopt;
      return PlainStoredValue<T>::fromStored(*stored);
    } else if constexpr (Family == StoredFamily::rawValue) {
      using Raw = typename RawValueTraits<T>::RawValue;
      auto stored = store_.valueForKey(key_);
      if (!stored) return std::nullopt;
      auto raw = PlainStoredValue<Raw>::fromStored(*stored);
      if (!raw) return std::nullopt;
      return RawValueTraits<T>::fromRawValue(*raw);
    } else {
      auto bytes = CodableStoreOperations<Store>::readData(store_, key_);
      if (!bytes) return std::nullopt;
      try {
        return platform::JSONDecoder().decode<T>(*bytes);
      } catch (...) {
        // The decoding error, whatever a type's own from_json threw, is dropped: unusable reads
        // as absent.
        return std::nullopt;
      }
    }
  }

  // Stores a present value, removes the key for absent.
  void set(const std::optional<T>& value) const {
    if (!value) {
      remove();
      return;
    }
    if constexpr (Family == StoredFamily::plain) {
      store_.setObject(PlainStoredValue<T>::toStored(*value), key_);
    } else if constexpr (Family == StoredFamily::rawValue) {
      using Raw = typename RawValueTraits<T>::RawValue;
      store_.setObject(PlainStoredValue<Raw>::toStored(RawValueTraits<T>::rawValue(*value)), key_);
    } else {
      std::optional<platform::Data> bytes;
      try {
        bytes = platform::JSONEncoder().encode(*value);
      } catch (...) {
        return;  // encoding failed (whatever a to_json threw): nothing is written, the value stays
      }
      CodableStoreOperations<Store>::writeData(store_, *bytes, key_);
    }
  }

  void remove() const {
    if constexpr (Family == StoredFamily::codable) {
      CodableStoreOperations<Store>::remove(store_, key_);
    } else {
      store_.setObject(std::nullopt, key_);
    }
  }

  // Reads the value, lets `change` edit it (it may make it absent) and writes the result back
  // under the rules of set.
  template <typename Change>
  void modify(Change&& change) const {
    std::optional<T> value = get();
    std::forward<Change>(change)(value);
    set(value);
  }

 private:
  Store& store_;
  std::string key_;
};

// Typed access to `key` of `store` in the family that suits T (see defaultStoredFamily).
template <typename T, typename Store>
StoredValue<T, defaultStoredFamily<T>(), Store> stored(Store& store, std::string key) {
  return {store, std::move(key)};
}

// Typed access in a family named by the caller (for types that fit more than one).
template <typename T, typename Store>
StoredValue<T, StoredFamily::plain, Store> storedPlain(Store& store, std::string key) {
  return {store, std::move(key)};
}
template <typename T, typename Store>
StoredValue<T, StoredFamily::rawValue, Store> storedRawValue(Store& store, std::string key) {
  return {store, std::move(key)};
}
template <typename T, typename Store>
StoredValue<T, StoredFamily::codable, Store> storedCodable(Store& store, std::string key) {
  return {store, std::move(key)};
}

}  // namespace corvane
