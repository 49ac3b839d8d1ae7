#include "platform/foundation/DurableKeyValueFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string_view>

#include "platform/foundation/Date.hpp"

namespace platform {

namespace {

constexpr std::array<std::uint8_t, 4> kRecordMagic{'K', 'V', 'R', '1'};
constexpr std::size_t kRecordHeaderSize = 12;
constexpr mode_t kFileMode = 0600;

// --- CRC-32 (IEEE 802.3, reflected), enough to tell a torn or damaged record ---------------------

std::array<std::uint32_t, 256> makeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

std::uint32_t crc32(const std::uint8_t* bytes, std::size_t length, std::uint32_t crc = 0) {
  static const auto table = makeCrcTable();
  crc = ~crc;
  for (std::size_t i = 0; i < length; ++i) crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void putU32(std::uint8_t* out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t getU32(const std::uint8_t* in) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(in[i]) << (8 * i);
  return value;
}

// --- what the files can hold --------------------------------------------------------------------

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF) without a NUL: the property-list writer keeps text as NUL-terminated UTF-8 and would
// otherwise cut it short or alter it.
bool isStorableText(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    const unsigned char lead = *p++;
    if (lead == 0) return false;
    if (lead < 0x80) continue;
    std::size_t extra = 0;
    std::uint32_t codePoint = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1;
      codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2;
      codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
      codePoint = lead & 0x07;
    } else {
      return false;
    }
    if (static_cast<std::size_t>(end - p) < extra) return false;
    for (std::size_t i = 0; i < extra; ++i, ++p) {
      if ((*p & 0xC0) != 0x80) return false;
      codePoint = (codePoint << 6) | (*p & 0x3F);
    }
    const bool overlong = (extra == 2 && codePoint < 0x800) || (extra == 3 && codePoint < 0x10000);
    if (overlong || (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF) {
      return false;
    }
  }
  return true;
}

// True when every text in `value` (strings and dictionary keys, at any depth) is storable and
// no null is held anywhere in it.
bool isStorableValue(const PlistValue& value) {
  if (value.isNull()) return false;  // property lists have no null
  if (const auto* text = value.asString()) return isStorableText(*text);
  if (const auto* array = value.asArray()) {
    for (const auto& item : *array) {
      if (!isStorableValue(item)) return false;
    }
  } else if (const auto* dictionary = value.asDictionary()) {
    for (const auto& [key, item] : *dictionary) {
      if (!isStorableText(key) || !isStorableValue(item)) return false;
    }
  }
  return true;
}

// --- records -------------------------------------------------------------------------------------

Data encodeRecord(const std::string& key, const std::optional<PlistValue>& value) {
  PlistValue::Array fields{PlistValue(key)};
  if (value) fields.push_back(*value);
  const Data payload = PlistValue(std::move(fields)).toBinaryPlist();
  // The length field has 32 bits; a larger change cannot be journalled (nor, through libplist,
  // snapshotted), so it stays in memory and the write reports it is not durable.
  if (payload.size() > std::numeric_limits<std::uint32_t>::max()) return Data();
  std::vector<std::uint8_t> record(kRecordHeaderSize + payload.size());
  std::memcpy(record.data(), kRecordMagic.data(), kRecordMagic.size());
  putU32(record.data() + 4, static_cast<std::uint32_t>(payload.size()));
  std::memcpy(record.data() + kRecordHeaderSize, payload.bytes(), payload.size());
  const std::uint32_t crc = crc32(payload.bytes(), payload.size(), crc32(record.data() + 4, 4));
  putU32(record.data() + 8, crc);
  return Data(std::move(record));
}

struct Change {
  std::string key;
  std::optional<PlistValue> value;
};

std::optional<Change> decodePayload(const std::uint8_t* bytes, std::size_t length) {
  auto parsed = PlistValue::fromPlistBytes(Data(bytes, length));
  const auto* fields = parsed ? parsed->asArray() : nullptr;
  if (!fields || fields->empty() || fields->size() > 2 || !(*fields)[0].isString()) {
    return std::nullopt;
  }
  Change change{*(*fields)[0].asString(), std::nullopt};
  if (fields->size() == 2) change.value = (*fields)[1];
  return change;
}

enum class JournalEnd { Clean, TornTail, Corrupt };

struct JournalScan {
  std::vector<Change> changes;
  std::uint64_t goodLength = 0;
  JournalEnd end = JournalEnd::Clean;
};

bool allZero(const std::uint8_t* bytes, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

// Reads records until the end or the first bad one. A bad record that reaches the end of the file
// is a torn tail (the write that was cut short was never acknowledged); one with bytes after it is
// damage.
JournalScan scanJournal(const Data& journal) {
  JournalScan scan;
  const std::uint8_t* bytes = journal.bytes();
  const std::size_t size = journal.size();
  std::size_t offset = 0;
  while (offset < size) {
    const std::size_t left = size - offset;
    const std::uint8_t* at = bytes + offset;
    if (allZero(at, left)) {
      scan.end = JournalEnd::TornTail;
      break;
    }
    const bool magicFits = left >= kRecordMagic.size();
    const std::size_t magicBytes = magicFits ? kRecordMagic.size() : left;
    if (std::memcmp(at, kRecordMagic.data(), magicBytes) != 0) {
      scan.end = JournalEnd::Corrupt;
      break;
    }
    if (left < kRecordHeaderSize) {
      scan.end = JournalEnd::TornTail;
      break;
    }
    const std::size_t length = getU32(at + 4);
    if (length > left - kRecordHeaderSize) {
      scan.end = JournalEnd::TornTail;
      break;
    }
    const std::size_t recordSize = kRecordHeaderSize + length;
    const bool lastRecord = recordSize == left;
    const std::uint32_t crc = crc32(at + kRecordHeaderSize, length, crc32(at + 4, 4));
    auto change =
        crc == getU32(at + 8) ? decodePayload(at + kRecordHeaderSize, length) : std::nullopt;
    if (!change) {
      scan.end = lastRecord ? JournalEnd::TornTail : JournalEnd::Corrupt;
      break;
    }
    scan.changes.push_back(std::move(*change));
    offset += recordSize;
    scan.goodLength = offset;
  }
  return scan;
}

// --- files ---------------------------------------------------------------------------------------

enum class ReadOutcome { Missing, Unreadable, Read };

ReadOutcome readFile(const std::filesystem::path& path, Data& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? ReadOutcome::Missing : ReadOutcome::Unreadable;
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return ReadOutcome::Unreadable;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  ::close(fd);
  out = Data(std::move(bytes));
  return ReadOutcome::Read;
}

bool writeAll(int fd, const std::uint8_t* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

bool syncDirectory(const std::filesystem::path& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// Writes `bytes` to `path` so that, once this returns true, the file is complete on disk.
bool writeFileDurably(const std::filesystem::path& path, const Data& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kFileMode);
  if (fd < 0) return false;
  const bool ok = writeAll(fd, bytes.bytes(), bytes.size()) && ::fsync(fd) == 0;
  return (::close(fd) == 0) && ok;
}

bool truncateDurably(const std::filesystem::path& path, std::uint64_t length) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::ftruncate(fd, static_cast<off_t>(length)) == 0 && ::fdatasync(fd) == 0;
  ::close(fd);
  return ok;
}

std::filesystem::path withSuffix(const std::filesystem::path& path, const std::string& suffix) {
  std::filesystem::path out = path;
  out += suffix;
  return out;
}

// --- the registry of open engines ----------------------------------------------------------------

std::mutex& registryMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<std::string, std::weak_ptr<DurableKeyValueFile>>& registry() {
  static std::map<std::string, std::weak_ptr<DurableKeyValueFile>> engines;
  return engines;
}

std::string registryKey(const std::filesystem::path& path) {
  std::error_code error;
  auto canonical = std::filesystem::weakly_canonical(std::filesystem::absolute(path), error);
  return error ? path.lexically_normal().string() : canonical.string();
}

}  // namespace

// --- opening and loading -------------------------------------------------------------------------

std::shared_ptr<DurableKeyValueFile> DurableKeyValueFile::open(const std::filesystem::path& path,
                                                               Options options) {
  const std::string key = registryKey(path);
  std::lock_guard lock(registryMutex());
  std::erase_if(registry(), [](const auto& entry) { return entry.second.expired(); });
  auto& slot = registry()[key];
  if (auto existing = slot.lock()) return existing;
  std::shared_ptr<DurableKeyValueFile> engine(new DurableKeyValueFile(key, options));
  slot = engine;
  return engine;
}

std::string DurableKeyValueFile::safeFileName(const std::string& name) {
  std::string out = name.empty() ? "_" : name;
  for (char& c : out) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                         (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
    if (!allowed) c = '_';
  }
  return out;
}

DurableKeyValueFile::DurableKeyValueFile(std::filesystem::path path, Options options)
    : path_(std::move(path)), options_(options) {
  std::lock_guard lock(fileMutex_);
  load();
}

DurableKeyValueFile::~DurableKeyValueFile() {
  if (journalFd_ >= 0) ::close(journalFd_);
}

std::filesystem::path DurableKeyValueFile::journalPath() const {
  return withSuffix(path_, ".journal");
}

bool DurableKeyValueFile::isPersistent() const {
  std::lock_guard lock(fileMutex_);
  return persistent_;
}

void DurableKeyValueFile::load() {
  if (!prepareDirectory()) return goMemoryOnly();
  loadSnapshot();
  if (persistent_) loadJournal();
  if (persistent_ && !openJournalForAppend()) return goMemoryOnly();
  if (persistent_ && needsSnapshot_) compact();
}

bool DurableKeyValueFile::prepareDirectory() {
  std::error_code error;
  std::filesystem::create_directories(path_.parent_path(), error);
  if (error) return false;
  // A temporary snapshot is only renamed into place once complete; one left over belongs to a
  // compaction that a crash cut short.
  std::filesystem::remove(withSuffix(path_, ".tmp"), error);
  return true;
}

void DurableKeyValueFile::loadSnapshot() {
  Data bytes;
  const ReadOutcome outcome = readFile(path_, bytes);
  if (outcome == ReadOutcome::Missing) return;
  auto parsed = outcome == ReadOutcome::Read ? PlistValue::fromPlistBytes(bytes) : std::nullopt;
  if (parsed && parsed->isDictionary()) {
    state_ = std::move(*parsed->asDictionary());
    snapshotSize_ = bytes.size();
    return;
  }
  if (!setAside(path_)) return goMemoryOnly();
  needsSnapshot_ = true;
}

void DurableKeyValueFile::loadJournal() {
  Data bytes;
  const ReadOutcome outcome = readFile(journalPath(), bytes);
  if (outcome == ReadOutcome::Missing) return;
  JournalScan scan =
      outcome == ReadOutcome::Read ? scanJournal(bytes) : JournalScan{{}, 0, JournalEnd::Corrupt};
  for (auto& change : scan.changes) apply(change.key, std::move(change.value));
  journalSize_ = scan.goodLength;
  if (scan.end == JournalEnd::TornTail && !truncateDurably(journalPath(), scan.goodLength)) {
    scan.end = JournalEnd::Corrupt;  // cannot drop the tail, so keep the whole file aside
  }
  if (scan.end != JournalEnd::Corrupt) return;
  if (!setAside(journalPath())) return goMemoryOnly();
  journalSize_ = 0;
  needsSnapshot_ = true;
}

bool DurableKeyValueFile::openJournalForAppend() {
  const bool existed = std::filesystem::exists(journalPath());
  journalFd_ = ::open(journalPath().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, kFileMode);
  if (journalFd_ < 0) return false;
  if (!existed) syncDirectory(path_.parent_path());
  return true;
}

bool DurableKeyValueFile::setAside(const std::filesystem::path& file) {
  const auto seconds = static_cast<long long>(std::floor(Date::now().timeIntervalSince1970()));
  const std::string stem = file.string() + ".corrupt-" + std::to_string(seconds);
  std::filesystem::path target = stem;
  std::error_code error;
  for (int n = 1; std::filesystem::exists(target, error); ++n) {
    target = stem + "-" + std::to_string(n);
  }
  if (::rename(file.c_str(), target.c_str()) != 0) return false;
  syncDirectory(path_.parent_path());
  return true;
}

void DurableKeyValueFile::goMemoryOnly() {
  persistent_ = false;
  needsSnapshot_ = false;
  if (journalFd_ >= 0) ::close(journalFd_);
  journalFd_ = -1;
}

// --- reading -------------------------------------------------------------------------------------

std::optional<PlistValue> DurableKeyValueFile::valueForKey(const std::string& key) const {
  std::shared_lock lock(stateMutex_);
  const auto it = state_.find(key);
  if (it == state_.end()) return std::nullopt;
  return it->second;
}

PlistValue::Dictionary DurableKeyValueFile::dictionary() const {
  std::shared_lock lock(stateMutex_);
  return state_;
}

// --- writing -------------------------------------------------------------------------------------

bool DurableKeyValueFile::setValue(const std::string& key, PlistValue value) {
  if (!isStorableText(key) || !isStorableValue(value)) return false;
  return write(key, std::move(value));
}

bool DurableKeyValueFile::removeValue(const std::string& key) {
  // No such key can be stored, and its journal record would name another key.
  if (!isStorableText(key)) return false;
  return write(key, std::nullopt);
}

bool DurableKeyValueFile::write(const std::string& key, std::optional<PlistValue> value) {
  std::lock_guard lock(fileMutex_);
  bool durable = false;
  if (persistent_ && !needsSnapshot_) {
    const Data record = encodeRecord(key, value);
    durable = !record.empty() && append(record);
    needsSnapshot_ = !durable;
  }
  apply(key, std::move(value));
  if (persistent_ && (needsSnapshot_ || compactionDue())) durable = compact() || durable;
  return durable;
}

void DurableKeyValueFile::apply(const std::string& key, std::optional<PlistValue> value) {
  std::unique_lock lock(stateMutex_);
  if (value) {
    state_.insert_or_assign(key, std::move(*value));
  } else {
    state_.erase(key);
  }
}

bool DurableKeyValueFile::append(const Data& record) {
  if (writeAll(journalFd_, record.bytes(), record.size()) && ::fdatasync(journalFd_) == 0) {
    journalSize_ += record.size();
    return true;
  }
  // Cut off whatever part of the record reached the file. Should even that fail, the caller
  // appends nothing more until a snapshot has replaced the journal, so no record ever follows
  // the broken one.
  const bool cut = ::ftruncate(journalFd_, static_cast<off_t>(journalSize_)) == 0;
  static_cast<void>(cut);
  return false;
}

bool DurableKeyValueFile::compactionDue() const {
  return journalSize_ > options_.compactionThresholdBytes && journalSize_ > snapshotSize_;
}

// Writes the whole state as a new snapshot, then empties the journal; true once the snapshot is in
// place. Until the rename the old snapshot and the journal still describe the state; after it the
// new snapshot alone does, and replaying the old journal over it changes nothing. Appending may
// resume (needsSnapshot_ cleared) only once the journal is empty again.
bool DurableKeyValueFile::compact() {
  Data bytes;
  {
    std::shared_lock lock(stateMutex_);
    bytes = PlistValue(state_).toBinaryPlist();
  }
  const auto temporary = withSuffix(path_, ".tmp");
  if (!writeFileDurably(temporary, bytes) || ::rename(temporary.c_str(), path_.c_str()) != 0) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return false;
  }
  syncDirectory(path_.parent_path());
  snapshotSize_ = bytes.size();
  if (::ftruncate(journalFd_, 0) == 0 && ::fdatasync(journalFd_) == 0) {
    journalSize_ = 0;
    needsSnapshot_ = false;
  }
  return true;
}

}  // namespace platform
