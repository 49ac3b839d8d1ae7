#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/PlistValue.hpp"

namespace platform {

// The store's values in memory: keys and their values in compact form (DurableKeyValueEncoding)
// laid end to end in large chunks, found through an open-addressing index, in shards that each
// have a lock. A read locks one shard for reading and decodes one value; a write locks one shard
// for writing. The index costs one word per slot. Memory is about the size of the keys and values
// themselves: a changed or removed entry leaves its old bytes behind until they outweigh the live
// ones, when the shard is packed.
class DurableKeyValueTable {
 public:
  DurableKeyValueTable();
  ~DurableKeyValueTable();
  DurableKeyValueTable(const DurableKeyValueTable&) = delete;
  DurableKeyValueTable& operator=(const DurableKeyValueTable&) = delete;

  std::optional<PlistValue> find(std::string_view key) const;
  // Stores `value` under `key`; false when it has no compact form (nothing changes).
  bool assign(std::string_view key, const PlistValue& value);
  // Stores a value already in compact form.
  void assignEncoded(std::string_view key, std::string_view encoded);
  void erase(std::string_view key);
  void clear();
  // Every key and value, decoded.
  PlistValue::Dictionary sorted() const;
  // Filling a table at open: values are appended as they come and indexed shard by shard at the
  // end, which keeps each shard's index in the cache while it is built. A key appended twice
  // keeps the later change (a value, or a removal). Reads see appended changes only after
  // indexAppended(). Appending takes no lock: only the thread filling the table may use it until
  // indexAppended() returns.
  void reserveAppended(std::size_t entries);
  void append(std::string_view key, std::string_view encoded);
  void appendRemoval(std::string_view key);
  void indexAppended();

 private:
  struct Shard;
  static constexpr std::size_t kShards = 64;
  Shard& shardFor(std::string_view key, std::uint64_t& hash) const;
  std::array<std::unique_ptr<Shard>, kShards> shards_;
};

}  // namespace platform
