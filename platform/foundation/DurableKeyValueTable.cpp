#include "platform/foundation/DurableKeyValueTable.hpp"

#include <cstring>
#include <functional>
#include <mutex>

#include "platform/foundation/DurableKeyValueEncoding.hpp"

namespace platform {

namespace {

// Entries are packed into chunks of this size (a larger entry gets a chunk of its own), so that
// growing never copies what is there and at most one partly used chunk per shard is spare.
constexpr std::size_t kChunkSize = 256 * 1024;
constexpr std::size_t kEntryHeader = 8;  // u32 key length, u32 value length
constexpr std::uint64_t kEmpty = ~std::uint64_t{0};
constexpr std::uint64_t kRemoved = kEmpty - 1;

struct Entry {
  std::string_view key;
  std::string_view value;
};

}  // namespace

struct DurableKeyValueTable::Shard {
  mutable std::shared_mutex mutex;
  std::vector<std::unique_ptr<char[]>> chunks;
  std::vector<std::size_t> chunkSizes;  // capacity of each chunk
  std::size_t used = 0;                 // bytes used in the last chunk
  struct Slot {
    std::uint64_t ref = kEmpty;  // chunk << 32 | offset, or kEmpty / kRemoved
    std::uint64_t hash = 0;
  };
  std::vector<Slot> slots;     // a power of two in size
  std::vector<Slot> appended;  // stored, not yet in the index
  std::size_t live = 0;
  std::size_t removed = 0;
  std::size_t liveBytes = 0;
  std::size_t deadBytes = 0;

  Entry entryAt(std::uint64_t ref) const {
    const char* at = chunks[ref >> 32].get() + (ref & 0xFFFFFFFFu);
    std::uint32_t keyLength = 0;
    std::uint32_t valueLength = 0;
    std::memcpy(&keyLength, at, 4);
    std::memcpy(&valueLength, at + 4, 4);
    return {{at + kEntryHeader, keyLength}, {at + kEntryHeader + keyLength, valueLength}};
  }
  static std::size_t sizeOf(const Entry& entry) {
    return kEntryHeader + entry.key.size() + entry.value.size();
  }

  // The slot holding `key`, or the one where it would go.
  std::size_t slotFor(std::string_view key, std::uint64_t hash) const {
    const std::size_t mask = slots.size() - 1;
    std::size_t candidate = kEmpty;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots[i];
      if (slot.ref == kEmpty) return candidate != kEmpty ? candidate : i;
      if (slot.ref == kRemoved) {
        if (candidate == kEmpty) candidate = i;
      } else if (slot.hash == hash && entryAt(slot.ref).key == key) {
        return i;
      }
    }
  }
  bool holds(std::size_t index) const { return slots[index].ref < kRemoved; }

  std::uint64_t store(std::string_view key, std::string_view value) {
    const std::size_t size = kEntryHeader + key.size() + value.size();
    if (chunks.empty() || chunkSizes.back() - used < size) {
      // Small shards start small; chunks double up to the full size.
      const std::size_t next = chunks.empty() ? 4096 : std::min(kChunkSize, 2 * chunkSizes.back());
      const std::size_t capacity = std::max(size, next);
      chunks.push_back(std::make_unique_for_overwrite<char[]>(capacity));
      chunkSizes.push_back(capacity);
      used = 0;
    }
    char* at = chunks.back().get() + used;
    const auto keyLength = static_cast<std::uint32_t>(key.size());
    const auto valueLength = static_cast<std::uint32_t>(value.size());
    std::memcpy(at, &keyLength, 4);
    std::memcpy(at + 4, &valueLength, 4);
    std::memcpy(at + kEntryHeader, key.data(), key.size());
    std::memcpy(at + kEntryHeader + key.size(), value.data(), value.size());
    const std::uint64_t ref = (static_cast<std::uint64_t>(chunks.size() - 1) << 32) | used;
    used += size;
    return ref;
  }

  void resize(std::size_t wanted) {
    std::size_t capacity = 16;
    while (capacity * 3 < wanted * 4) capacity *= 2;
    std::vector<Slot> old(capacity);
    old.swap(slots);
    removed = 0;
    for (const Slot& slot : old) {
      if (slot.ref >= kRemoved) continue;
      std::size_t i = slot.hash & (slots.size() - 1);
      while (slots[i].ref != kEmpty) i = (i + 1) & (slots.size() - 1);
      slots[i] = slot;
    }
  }
  void makeRoom() {
    if (slots.empty() || (live + removed + 1) * 4 > slots.size() * 3) resize(live + live / 2 + 1);
  }

  // Copies the live entries into fresh chunks once the old bytes outweigh them.
  void packIfWasteful() {
    if (deadBytes < kChunkSize || deadBytes < liveBytes) return;
    Shard packed;
    for (Slot& slot : slots) {
      if (slot.ref >= kRemoved) continue;
      const Entry entry = entryAt(slot.ref);
      slot.ref = packed.store(entry.key, entry.value);
    }
    chunks = std::move(packed.chunks);
    chunkSizes = std::move(packed.chunkSizes);
    used = packed.used;
    deadBytes = 0;
  }

  void assign(std::string_view key, std::uint64_t hash, std::string_view value) {
    index(key, hash, store(key, value));
    packIfWasteful();
  }
  // Puts the stored entry `ref` in the index under `key`.
  void index(std::string_view key, std::uint64_t hash, std::uint64_t ref) {
    makeRoom();
    const std::size_t index = slotFor(key, hash);
    if (holds(index)) {
      deadBytes += sizeOf(entryAt(slots[index].ref));
      liveBytes -= sizeOf(entryAt(slots[index].ref));
    } else {
      if (slots[index].ref == kRemoved) --removed;
      ++live;
    }
    slots[index] = {ref, hash};
    liveBytes += sizeOf(entryAt(ref));
  }
  void erase(std::string_view key, std::uint64_t hash) {
    if (slots.empty()) return;
    const std::size_t index = slotFor(key, hash);
    if (!holds(index)) return;
    const std::size_t size = sizeOf(entryAt(slots[index].ref));
    liveBytes -= size;
    deadBytes += size;
    slots[index].ref = kRemoved;
    --live;
    ++removed;
    packIfWasteful();
  }
};

DurableKeyValueTable::DurableKeyValueTable() {
  for (auto& shard : shards_) shard = std::make_unique<Shard>();
}

DurableKeyValueTable::~DurableKeyValueTable() = default;

DurableKeyValueTable::Shard& DurableKeyValueTable::shardFor(std::string_view key,
                                                            std::uint64_t& hash) const {
  hash = std::hash<std::string_view>{}(key);
  // The low bits choose the slot within a shard; the high ones the shard.
  return *shards_[(hash >> 58) % kShards];
}

std::optional<PlistValue> DurableKeyValueTable::find(std::string_view key) const {
  std::uint64_t hash = 0;
  const Shard& shard = shardFor(key, hash);
  std::shared_lock lock(shard.mutex);
  if (shard.slots.empty()) return std::nullopt;
  const std::size_t index = shard.slotFor(key, hash);
  if (!shard.holds(index)) return std::nullopt;
  return DurableKeyValueEncoding::decode(shard.entryAt(shard.slots[index].ref).value);
}

bool DurableKeyValueTable::assign(std::string_view key, const PlistValue& value) {
  std::string encoded;
  if (!DurableKeyValueEncoding::append(value, encoded)) return false;
  assignEncoded(key, encoded);
  return true;
}

void DurableKeyValueTable::assignEncoded(std::string_view key, std::string_view encoded) {
  std::uint64_t hash = 0;
  Shard& shard = shardFor(key, hash);
  std::unique_lock lock(shard.mutex);
  shard.assign(key, hash, encoded);
}

void DurableKeyValueTable::erase(std::string_view key) {
  std::uint64_t hash = 0;
  Shard& shard = shardFor(key, hash);
  std::unique_lock lock(shard.mutex);
  shard.erase(key, hash);
}

void DurableKeyValueTable::append(std::string_view key, std::string_view encoded) {
  std::uint64_t hash = 0;
  Shard& shard = shardFor(key, hash);
  std::unique_lock lock(shard.mutex);
  shard.appended.push_back({shard.store(key, encoded), hash});
}

void DurableKeyValueTable::indexAppended() {
  for (auto& shard : shards_) {
    std::unique_lock lock(shard->mutex);
    if (shard->slots.size() * 3 < (shard->live + shard->appended.size()) * 4) {
      shard->resize(shard->live + shard->appended.size());
    }
    for (const auto& slot : shard->appended) {
      shard->index(shard->entryAt(slot.ref).key, slot.hash, slot.ref);
    }
    shard->appended = {};
  }
}

void DurableKeyValueTable::clear() {
  for (auto& shard : shards_) {
    std::unique_lock lock(shard->mutex);
    shard->chunks.clear();
    shard->chunkSizes.clear();
    shard->slots.clear();
    shard->appended.clear();
    shard->used = shard->live = shard->removed = shard->liveBytes = shard->deadBytes = 0;
  }
}

PlistValue::Dictionary DurableKeyValueTable::sorted() const {
  PlistValue::Dictionary all;
  for (const auto& shard : shards_) {
    std::shared_lock lock(shard->mutex);
    for (const auto& slot : shard->slots) {
      if (slot.ref >= kRemoved) continue;
      const Entry entry = shard->entryAt(slot.ref);
      if (auto value = DurableKeyValueEncoding::decode(entry.value)) {
        all.emplace(std::string(entry.key), std::move(*value));
      }
    }
  }
  return all;
}

}  // namespace platform
