#include "platform/foundation/DurableKeyValueTable.hpp"

#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>

#include "platform/foundation/DurableKeyValueEncoding.hpp"

namespace platform {

namespace {

// Entries are packed into chunks of this size (a larger entry gets a chunk of its own), so that
// growing never copies what is there and at most one partly used chunk per shard is spare.
constexpr std::size_t kChunkSize = std::size_t{1} << 18;
constexpr std::size_t kEntryHeader = 8;  // u32 key length, u32 value length

// A slot of the index is one word: 0 when empty, 1 when its entry was removed; otherwise the top
// bit set, the low 22 bits of the key's hash, and where the entry is (chunk, offset in it). As
// every entry starts inside the first 256 KiB of its chunk, 18 bits hold the offset. A change
// appended at open is a word of the same form, with kRemoval set for a removal.
constexpr std::uint64_t kEmpty = 0;
constexpr std::uint64_t kRemoved = 1;
constexpr std::uint64_t kLive = std::uint64_t{1} << 63;
constexpr std::uint64_t kRemoval = std::uint64_t{1} << 62;
constexpr unsigned kOffsetBits = 18;
constexpr unsigned kRefBits = 40;
constexpr std::uint64_t kRefMask = (std::uint64_t{1} << kRefBits) - 1;
constexpr std::uint64_t kTagMask = (std::uint64_t{1} << 22) - 1;

std::uint64_t hashOf(std::string_view key) { return std::hash<std::string_view>{}(key); }
std::uint64_t slotWord(std::uint64_t ref, std::uint64_t hash) {
  return kLive | (hash & kTagMask) << kRefBits | ref;
}
std::uint64_t tagOf(std::uint64_t slot) { return (slot >> kRefBits) & kTagMask; }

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
  std::vector<std::uint64_t> slots;     // a power of two in size
  std::vector<std::uint64_t> appended;  // stored, not yet in the index
  std::size_t appendedBytes = 0;        // of the values among them
  std::size_t live = 0;
  std::size_t removed = 0;
  std::size_t liveBytes = 0;
  std::size_t deadBytes = 0;

  Entry entryAt(std::uint64_t slot) const {
    const std::uint64_t ref = slot & kRefMask;
    const char* at = chunks[ref >> kOffsetBits].get() + (ref & ((1u << kOffsetBits) - 1));
    std::uint32_t keyLength = 0;
    std::uint32_t valueLength = 0;
    std::memcpy(&keyLength, at, 4);
    std::memcpy(&valueLength, at + 4, 4);
    return {{at + kEntryHeader, keyLength}, {at + kEntryHeader + keyLength, valueLength}};
  }
  static std::size_t sizeOf(const Entry& entry) {
    return kEntryHeader + entry.key.size() + entry.value.size();
  }
  // The hash bits that place `slot` in an index of the current size: the stored ones while they
  // suffice, the key's hash beyond.
  std::uint64_t placingHash(std::uint64_t slot) const {
    return slots.size() <= kTagMask + 1 ? tagOf(slot) : hashOf(entryAt(slot).key);
  }

  // The slot holding the key `isKey` accepts, or the one where it would go. Entries are looked
  // at only where the stored hash bits match.
  template <typename IsKey>
  std::size_t slotFor(std::uint64_t hash, const IsKey& isKey) const {
    const std::size_t mask = slots.size() - 1;
    const std::uint64_t tag = hash & kTagMask;
    std::size_t candidate = ~std::size_t{0};
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      const std::uint64_t slot = slots[i];
      if (slot == kEmpty) return candidate != ~std::size_t{0} ? candidate : i;
      if (slot == kRemoved) {
        if (candidate == ~std::size_t{0}) candidate = i;
      } else if (tagOf(slot) == tag && isKey(slot)) {
        return i;
      }
    }
  }
  std::size_t slotFor(std::string_view key, std::uint64_t hash) const {
    return slotFor(hash, [&](std::uint64_t slot) { return entryAt(slot).key == key; });
  }
  bool holds(std::size_t index) const { return slots[index] >= kLive; }

  // Stores an entry and returns its slot word.
  std::uint64_t store(std::string_view key, std::string_view value, std::uint64_t hash) {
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
    if (!value.empty()) std::memcpy(at + kEntryHeader + key.size(), value.data(), value.size());
    const std::uint64_t ref = static_cast<std::uint64_t>(chunks.size() - 1) << kOffsetBits | used;
    used += size;
    return slotWord(ref, hash);
  }

  void resize(std::size_t wanted) {
    std::size_t capacity = 16;
    while (capacity * 3 < wanted * 4) capacity *= 2;
    std::vector<std::uint64_t> old(capacity);
    old.swap(slots);
    removed = 0;
    const std::size_t mask = slots.size() - 1;
    for (const std::uint64_t slot : old) {
      if (slot < kLive) continue;
      std::size_t i = placingHash(slot) & mask;
      while (slots[i] != kEmpty) i = (i + 1) & mask;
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
    for (std::uint64_t& slot : slots) {
      if (slot < kLive) continue;
      const Entry entry = entryAt(slot);
      slot = packed.store(entry.key, entry.value, tagOf(slot));
    }
    chunks = std::move(packed.chunks);
    chunkSizes = std::move(packed.chunkSizes);
    used = packed.used;
    deadBytes = 0;
  }

  void assign(std::string_view key, std::uint64_t hash, std::string_view value) {
    makeRoom();
    index(key, hash, store(key, value, hash));
    packIfWasteful();
  }
  // Puts the stored entry `slot` in the index under `key`; the index has room for it.
  void index(std::string_view key, std::uint64_t hash, std::uint64_t slot) {
    const std::size_t index = slotFor(key, hash);
    if (holds(index)) {
      const std::size_t size = sizeOf(entryAt(slots[index]));
      deadBytes += size;
      liveBytes -= size;
    } else {
      if (slots[index] == kRemoved) --removed;
      ++live;
    }
    slots[index] = slot;
    liveBytes += sizeOf(entryAt(slot));
  }
  void erase(std::string_view key, std::uint64_t hash) {
    if (slots.empty()) return;
    const std::size_t index = slotFor(key, hash);
    if (!holds(index)) return;
    const std::size_t size = sizeOf(entryAt(slots[index]));
    liveBytes -= size;
    deadBytes += size;
    slots[index] = kRemoved;
    --live;
    ++removed;
  }
  void indexAppended() {
    if (appended.empty()) return;
    if (slots.size() * 3 < (live + removed + appended.size()) * 4) {
      resize(live + appended.size());
    }
    liveBytes += appendedBytes;
    for (const std::uint64_t change : appended) {
      const std::uint64_t slot = change & ~kRemoval;
      // The new entry's key is read only where an indexed one might match it.
      const std::size_t index = slotFor(placingHash(slot), [&](std::uint64_t indexed) {
        return entryAt(indexed).key == entryAt(slot).key;
      });
      if (holds(index)) {
        const std::size_t size = sizeOf(entryAt(slots[index]));
        liveBytes -= size;
        deadBytes += size;
        --live;
      } else if (change & kRemoval) {
        continue;
      } else if (slots[index] == kRemoved) {
        --removed;
      }
      if (change & kRemoval) {
        slots[index] = kRemoved;
        ++removed;
      } else {
        slots[index] = slot;
        ++live;
      }
    }
    appended = {};
    appendedBytes = 0;
    packIfWasteful();
  }
};

DurableKeyValueTable::DurableKeyValueTable() {
  for (auto& shard : shards_) shard = std::make_unique<Shard>();
}

DurableKeyValueTable::~DurableKeyValueTable() = default;

DurableKeyValueTable::Shard& DurableKeyValueTable::shardFor(std::string_view key,
                                                            std::uint64_t& hash) const {
  hash = hashOf(key);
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
  return DurableKeyValueEncoding::decode(shard.entryAt(shard.slots[index]).value);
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
  shard.packIfWasteful();
}

void DurableKeyValueTable::reserveAppended(std::size_t entries) {
  // Keys spread evenly over the shards, give or take a few standard deviations.
  const double perShard = static_cast<double>(entries) / kShards;
  const auto each = static_cast<std::size_t>(perShard + 4 * std::sqrt(perShard) + 16);
  for (auto& shard : shards_) shard->appended.reserve(shard->appended.size() + each);
}

void DurableKeyValueTable::append(std::string_view key, std::string_view encoded) {
  std::uint64_t hash = 0;
  Shard& shard = shardFor(key, hash);
  shard.appended.push_back(shard.store(key, encoded, hash));
  shard.appendedBytes += kEntryHeader + key.size() + encoded.size();
}

void DurableKeyValueTable::appendRemoval(std::string_view key) {
  std::uint64_t hash = 0;
  Shard& shard = shardFor(key, hash);
  // Only the key is kept, to be compared; its bytes are dead from the start.
  shard.appended.push_back(shard.store(key, {}, hash) | kRemoval);
  shard.deadBytes += kEntryHeader + key.size();
}

void DurableKeyValueTable::indexAppended() {
  for (auto& shard : shards_) {
    std::unique_lock lock(shard->mutex);
    shard->indexAppended();
  }
}

void DurableKeyValueTable::clear() {
  for (auto& shard : shards_) {
    std::unique_lock lock(shard->mutex);
    shard->chunks.clear();
    shard->chunkSizes.clear();
    shard->slots.clear();
    shard->appended.clear();
    shard->appendedBytes = 0;
    shard->used = shard->live = shard->removed = shard->liveBytes = shard->deadBytes = 0;
  }
}

PlistValue::Dictionary DurableKeyValueTable::sorted() const {
  PlistValue::Dictionary all;
  for (const auto& shard : shards_) {
    std::shared_lock lock(shard->mutex);
    for (const std::uint64_t slot : shard->slots) {
      if (slot < kLive) continue;
      const Entry entry = shard->entryAt(slot);
      if (auto value = DurableKeyValueEncoding::decode(entry.value)) {
        all.emplace(std::string(entry.key), std::move(*value));
      }
    }
  }
  return all;
}

}  // namespace platform
