#include "platform/foundation/DurableKeyValueJournal.hpp"

#include <array>
#include <cstring>
#include <limits>

#include "platform/foundation/BinaryPropertyList.hpp"
#include "platform/foundation/Crc32.hpp"
#include "platform/foundation/DurableKeyValueEncoding.hpp"
#include "platform/foundation/DurableKeyValueSnapshot.hpp"
#include "platform/foundation/DurableKeyValueSnapshotReader.hpp"

namespace platform {

namespace {

constexpr std::array<std::uint8_t, 4> kRecordMagic{'K', 'V', 'R', '1'};
constexpr std::size_t kRecordHeaderSize = 12;

using Change = DurableKeyValueJournal::Change;

void putU32(std::uint8_t* out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t getU32(const std::uint8_t* in) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(in[i]) << (8 * i);
  return value;
}

// A journal payload: always binary.
std::optional<PlistValue> decodeRecordPayload(const Data& bytes) {
  if (!BinaryPropertyList::looksBinary(bytes)) return std::nullopt;
  return PlistValue::fromPlistBytes(bytes, DurableKeyValueSnapshot::kFileDepth);
}

// Fills `change` (its buffers reused from record to record) from one record's payload.
bool decodePayload(const std::uint8_t* bytes, std::size_t length, Change& change) {
  if (DurableKeyValueSnapshotReader::readRecord(bytes, length, change.key, change.value,
                                                change.removal)) {
    return true;
  }
  // What the fast reader does not take, the codec judges.
  auto parsed = decodeRecordPayload(Data(bytes, length));
  const auto* fields = parsed ? parsed->asArray() : nullptr;
  if (!fields || fields->empty() || fields->size() > 2 || !(*fields)[0].isString()) {
    return false;
  }
  change.key = *(*fields)[0].asString();
  change.removal = fields->size() == 1;
  change.value.clear();
  return change.removal || DurableKeyValueEncoding::append((*fields)[1], change.value);
}

bool allZero(const std::uint8_t* bytes, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

// Reads the change held by a complete, intact record at `at` into `change`, and the record's size.
bool recordAt(const std::uint8_t* at, std::size_t left, std::size_t& size, Change& change) {
  if (left < kRecordHeaderSize || std::memcmp(at, kRecordMagic.data(), kRecordMagic.size()) != 0) {
    return false;
  }
  const std::size_t length = getU32(at + 4);
  if (length > left - kRecordHeaderSize) return false;
  if (Crc32::compute(at + kRecordHeaderSize, length, Crc32::compute(at + 4, 4)) != getU32(at + 8)) {
    return false;
  }
  size = kRecordHeaderSize + length;
  return decodePayload(at + kRecordHeaderSize, length, change);
}

// True when the bytes could be the start of a record whose write was cut short: a prefix of the
// magic, or a whole header whose record runs past the end or fills it exactly.
bool looksTorn(const std::uint8_t* at, std::size_t left) {
  if (allZero(at, left)) return true;  // some file systems extend a cut write with zeros
  const std::size_t magicBytes = std::min(left, kRecordMagic.size());
  if (std::memcmp(at, kRecordMagic.data(), magicBytes) != 0) return false;
  if (left < kRecordHeaderSize) return true;
  return getU32(at + 4) >= left - kRecordHeaderSize;
}

// The offset of the next intact record after `from`; npos when there is none.
std::size_t nextRecord(const std::uint8_t* bytes, std::size_t size, std::size_t from) {
  Change scratch;
  for (std::size_t offset = from + 1; offset + kRecordHeaderSize <= size; ++offset) {
    const void* found = std::memchr(bytes + offset, kRecordMagic[0], size - offset);
    if (found == nullptr) break;
    offset = static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - bytes);
    std::size_t recordSize = 0;
    if (recordAt(bytes + offset, size - offset, recordSize, scratch)) return offset;
  }
  return std::string::npos;
}

}  // namespace

std::optional<Data> DurableKeyValueJournal::encodeRecord(const std::string& key,
                                                         const std::optional<PlistValue>& value) {
  PlistValue::Array fields{PlistValue(key)};
  if (value) fields.push_back(*value);
  const auto payload = BinaryPropertyList::encode(PlistValue(std::move(fields)),
                                                  DurableKeyValueSnapshot::kFileDepth);
  if (!payload || payload->size() > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  std::vector<std::uint8_t> record(kRecordHeaderSize + payload->size());
  std::memcpy(record.data(), kRecordMagic.data(), kRecordMagic.size());
  putU32(record.data() + 4, static_cast<std::uint32_t>(payload->size()));
  std::memcpy(record.data() + kRecordHeaderSize, payload->bytes(), payload->size());
  const std::uint32_t crc =
      Crc32::compute(payload->bytes(), payload->size(), Crc32::compute(record.data() + 4, 4));
  putU32(record.data() + 8, crc);
  return Data(std::move(record));
}

DurableKeyValueJournal::Outcome DurableKeyValueJournal::read(
    const std::uint8_t* bytes, std::size_t size, const std::function<void(const Change&)>& visit) {
  Outcome outcome;
  Change change;
  std::size_t offset = 0;
  while (offset < size) {
    std::size_t recordSize = 0;
    if (recordAt(bytes + offset, size - offset, recordSize, change)) {
      visit(change);
      offset += recordSize;
      if (outcome.end == End::Clean) outcome.goodLength = offset;
      continue;
    }
    const std::size_t next = nextRecord(bytes, size, offset);
    if (next != std::string::npos) {
      outcome.end = End::Corrupt;
      offset = next;
      continue;
    }
    if (outcome.end == End::Clean) {
      outcome.end = looksTorn(bytes + offset, size - offset) ? End::TornTail : End::Corrupt;
    }
    break;
  }
  return outcome;
}

}  // namespace platform
