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

#include "platform/foundation/BinaryPropertyList.hpp"
#include "platform/foundation/Date.hpp"
#include "platform/foundation/UTF8.hpp"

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

// A journal record holds [key, value]: one level above the deepest value a setter accepts. The
// snapshot's dictionary is one level above its values too. Reading uses the same bound.
constexpr int kFileDepth = PlistValue::kMaxNestingDepth + 1;

PlistValue::Dictionary* dictionaryIn(std::optional<PlistValue>& value) {
  return value && value->isDictionary() ? const_cast<PlistValue::Dictionary*>(value->asDictionary())
                                        : nullptr;
}

// A journal payload: always binary.
std::optional<PlistValue> decodeRecordPayload(const Data& bytes) {
  if (!BinaryPropertyList::looksBinary(bytes)) return std::nullopt;
  return PlistValue::fromPlistBytes(bytes, kFileDepth);
}

bool holdsOnlyWritableText(const PlistValue& value);

// A snapshot: binary as written, or XML as someone may have put in its place.
std::optional<PlistValue> decodeSnapshot(const Data& bytes) {
  auto parsed = PlistValue::fromPlistBytes(bytes, kFileDepth);
  if (parsed && !holdsOnlyWritableText(*parsed)) return std::nullopt;
  return parsed;
}

// --- records -------------------------------------------------------------------------------------

// The journal record of one change; absent when the change is one the files cannot hold (text
// that is not UTF-8, nesting too deep, larger than the 32-bit length field).
std::optional<Data> encodeRecord(const std::string& key, const std::optional<PlistValue>& value) {
  PlistValue::Array fields{PlistValue(key)};
  if (value) fields.push_back(*value);
  const auto payload = BinaryPropertyList::encode(PlistValue(std::move(fields)), kFileDepth);
  if (!payload || payload->size() > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  std::vector<std::uint8_t> record(kRecordHeaderSize + payload->size());
  std::memcpy(record.data(), kRecordMagic.data(), kRecordMagic.size());
  putU32(record.data() + 4, static_cast<std::uint32_t>(payload->size()));
  std::memcpy(record.data() + kRecordHeaderSize, payload->bytes(), payload->size());
  const std::uint32_t crc = crc32(payload->bytes(), payload->size(), crc32(record.data() + 4, 4));
  putU32(record.data() + 8, crc);
  return Data(std::move(record));
}

struct Change {
  std::string key;
  std::optional<PlistValue> value;
};

std::optional<Change> decodePayload(const std::uint8_t* bytes, std::size_t length) {
  auto parsed = decodeRecordPayload(Data(bytes, length));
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
  std::uint64_t goodLength = 0;  // where the last good record ends
  JournalEnd end = JournalEnd::Clean;
};

bool allZero(const std::uint8_t* bytes, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

// The change held by a complete, intact record at `at`, and the record's size.
std::optional<Change> recordAt(const std::uint8_t* at, std::size_t left, std::size_t& size) {
  if (left < kRecordHeaderSize || std::memcmp(at, kRecordMagic.data(), kRecordMagic.size()) != 0) {
    return std::nullopt;
  }
  const std::size_t length = getU32(at + 4);
  if (length > left - kRecordHeaderSize) return std::nullopt;
  if (crc32(at + kRecordHeaderSize, length, crc32(at + 4, 4)) != getU32(at + 8)) {
    return std::nullopt;
  }
  size = kRecordHeaderSize + length;
  return decodePayload(at + kRecordHeaderSize, length);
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
  for (std::size_t offset = from + 1; offset + kRecordHeaderSize <= size; ++offset) {
    const void* found = std::memchr(bytes + offset, kRecordMagic[0], size - offset);
    if (found == nullptr) break;
    offset = static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - bytes);
    std::size_t recordSize = 0;
    if (recordAt(bytes + offset, size - offset, recordSize)) return offset;
  }
  return std::string::npos;
}

// Reads every intact record. A bad stretch with an intact record after it is damage: the scan
// resumes at that record, so nothing readable is lost. A bad stretch at the end that looks like
// a cut-short write is a torn tail (never acknowledged); anything else there is damage.
JournalScan scanJournal(const Data& journal) {
  JournalScan scan;
  const std::uint8_t* bytes = journal.bytes();
  const std::size_t size = journal.size();
  std::size_t offset = 0;
  while (offset < size) {
    std::size_t recordSize = 0;
    if (auto change = recordAt(bytes + offset, size - offset, recordSize)) {
      scan.changes.push_back(std::move(*change));
      offset += recordSize;
      if (scan.end == JournalEnd::Clean) scan.goodLength = offset;
      continue;
    }
    const std::size_t next = nextRecord(bytes, size, offset);
    if (next != std::string::npos) {
      scan.end = JournalEnd::Corrupt;
      offset = next;
      continue;
    }
    if (scan.end == JournalEnd::Clean) {
      scan.end =
          looksTorn(bytes + offset, size - offset) ? JournalEnd::TornTail : JournalEnd::Corrupt;
    }
    break;
  }
  return scan;
}

// --- files ---------------------------------------------------------------------------------------

enum class ReadOutcome { Missing, Unreadable, Read };

ReadOutcome readFile(const std::filesystem::path& path, Data& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? ReadOutcome::Missing : ReadOutcome::Unreadable;
  std::vector<std::uint8_t> bytes;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && info.st_size > 0) {
    bytes.reserve(static_cast<std::size_t>(info.st_size));
  }
  std::vector<std::uint8_t> buffer(256 * 1024);
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return ReadOutcome::Unreadable;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + n);
  }
  ::close(fd);
  out = Data(std::move(bytes));
  return ReadOutcome::Read;
}

bool writeAll(DurableKeyValueFileOperations& files, int fd, const std::uint8_t* bytes,
              std::size_t length) {
  while (length > 0) {
    const ssize_t n = files.write(fd, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

bool syncDirectory(DurableKeyValueFileOperations& files, const std::filesystem::path& directory) {
  const int fd = files.open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool ok = files.fsync(fd) == 0;
  files.close(fd);
  return ok;
}

// Flushes `fd` and closes it; true when the flush succeeded.
bool flushAndClose(DurableKeyValueFileOperations& files, int fd) {
  const bool ok = files.fdatasync(fd) == 0;
  files.close(fd);
  return ok;
}

std::filesystem::path withSuffix(const std::filesystem::path& path, const std::string& suffix) {
  std::filesystem::path out = path;
  out += suffix;
  return out;
}

// Raises `counter` to `value` unless it is already past it.
void raiseTo(std::atomic<std::uint64_t>& counter, std::uint64_t value) {
  std::uint64_t known = counter.load();
  while (known < value && !counter.compare_exchange_weak(known, value)) {
  }
}

// Whether every text in `value` is well-formed UTF-8: what the writers require, so a snapshot
// read from elsewhere that holds anything else could never be written back.
bool holdsOnlyWritableText(const PlistValue& value) {
  if (const auto* text = value.asString()) return utf8::isValid(*text);
  if (const auto* array = value.asArray()) {
    for (const auto& element : *array) {
      if (!holdsOnlyWritableText(element)) return false;
    }
  }
  if (const auto* dictionary = value.asDictionary()) {
    for (const auto& [key, element] : *dictionary) {
      if (!utf8::isValid(key) || !holdsOnlyWritableText(element)) return false;
    }
  }
  return true;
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
  std::shared_ptr<DurableKeyValueFile> engine(new DurableKeyValueFile(key, std::move(options)));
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
    : path_(std::move(path)),
      options_(std::move(options)),
      files_(options_.files ? options_.files : DurableKeyValueFileOperations::system()) {
  std::lock_guard lock(fileMutex_);
  load();
  if (persistent_) worker_ = std::thread([this] { runWorker(); });
}

DurableKeyValueFile::~DurableKeyValueFile() {
  if (worker_.joinable()) {
    {
      std::lock_guard lock(workerMutex_);
      stopping_ = true;
    }
    workerWake_.notify_all();
    worker_.join();
  }
  if (rotatedFd_ >= 0) files_->close(rotatedFd_);
  if (journalFd_ >= 0) files_->close(journalFd_);
}

std::filesystem::path DurableKeyValueFile::journalPath() const {
  return withSuffix(path_, ".journal");
}

std::filesystem::path DurableKeyValueFile::foldingJournalPath() const {
  return withSuffix(path_, ".journal.1");
}

bool DurableKeyValueFile::isPersistent() const {
  std::lock_guard lock(fileMutex_);
  return persistent_;
}

void DurableKeyValueFile::load() {
  // Whatever the files hold was perhaps never flushed by the process that wrote it: the first
  // synchronize() flushes the folder, and the journal when it holds anything.
  nameChanged();
  if (!prepareDirectory()) return goMemoryOnly();
  loadSnapshot();
  // A fold that a crash cut short left its journal behind: it holds changes older than the
  // current journal's.
  const bool foldWasCut = std::filesystem::exists(foldingJournalPath());
  if (persistent_ && foldWasCut) loadJournal(foldingJournalPath());
  if (persistent_) loadJournal(journalPath());
  if (persistent_ && !openJournalForAppend()) return goMemoryOnly();
  if (journalSize_ > 0) appended_ = 1;
  // Until a snapshot holds its changes, the old journal must stay: it is replayed at each load.
  rotated_ = foldWasCut;
  if (persistent_ && (needsSnapshot_ || foldWasCut)) compact();
}

bool DurableKeyValueFile::prepareDirectory() {
  const std::filesystem::path folder = path_.parent_path();
  std::vector<std::filesystem::path> missing;
  std::error_code error;
  for (auto p = folder; !p.empty() && !std::filesystem::exists(p, error); p = p.parent_path()) {
    missing.push_back(p);
    if (p == p.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (files_->mkdir(it->c_str(), 0777) != 0 && errno != EEXIST) return false;
    createdFolders_.push_back(it->parent_path());
  }
  if (!std::filesystem::is_directory(folder, error)) return false;
  // A temporary snapshot is only renamed into place once complete; one left over belongs to a
  // fold that a crash cut short.
  if (files_->unlink(withSuffix(path_, ".tmp").c_str()) == 0) nameChanged();
  return true;
}

void DurableKeyValueFile::loadSnapshot() {
  Data bytes;
  const ReadOutcome outcome = readFile(path_, bytes);
  if (outcome == ReadOutcome::Missing) return;
  auto parsed = outcome == ReadOutcome::Read ? decodeSnapshot(bytes) : std::nullopt;
  if (auto* dictionary = dictionaryIn(parsed)) {
    while (!dictionary->empty()) {
      auto entry = dictionary->extract(dictionary->begin());
      shardFor(entry.key()).values.emplace(std::move(entry.key()), std::move(entry.mapped()));
    }
    snapshotSize_ = bytes.size();
    return;
  }
  if (!setAside(path_)) return goMemoryOnly();
  needsSnapshot_ = true;
}

void DurableKeyValueFile::loadJournal(const std::filesystem::path& file) {
  Data bytes;
  const ReadOutcome outcome = readFile(file, bytes);
  if (outcome == ReadOutcome::Missing) return;
  JournalScan scan =
      outcome == ReadOutcome::Read ? scanJournal(bytes) : JournalScan{{}, 0, JournalEnd::Corrupt};
  for (auto& change : scan.changes) apply(change.key, std::move(change.value));
  journalSize_ = scan.goodLength;
  if (scan.end == JournalEnd::TornTail) {
    // Cut back to the last good record, so that appends continue right after it.
    const int fd = files_->open(file.c_str(), O_WRONLY | O_CLOEXEC, 0);
    const bool cut = fd >= 0 && files_->ftruncate(fd, static_cast<off_t>(scan.goodLength)) == 0 &&
                     files_->fdatasync(fd) == 0;
    if (fd >= 0) files_->close(fd);
    if (!cut) scan.end = JournalEnd::Corrupt;  // cannot drop the tail, so keep the file aside
  }
  if (scan.end != JournalEnd::Corrupt) return;
  if (!setAside(file)) return goMemoryOnly();
  journalSize_ = 0;
  needsSnapshot_ = true;
}

bool DurableKeyValueFile::openJournalForAppend() {
  const bool existed = std::filesystem::exists(journalPath());
  journalFd_ =
      files_->open(journalPath().c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, kFileMode);
  if (journalFd_ < 0) return false;
  if (!existed) nameChanged();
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
  if (files_->rename(file.c_str(), target.c_str()) != 0) return false;
  // On disk with the fresh snapshot's folder flush, which follows before anything else.
  nameChanged();
  return true;
}

void DurableKeyValueFile::goMemoryOnly() {
  persistent_ = false;
  needsSnapshot_ = false;
  if (journalFd_ >= 0) files_->close(journalFd_);
  journalFd_ = -1;
}

// --- reading -------------------------------------------------------------------------------------

DurableKeyValueFile::Shard& DurableKeyValueFile::shardFor(const std::string& key) const {
  return shards_[std::hash<std::string>{}(key) % kShards];
}

std::optional<PlistValue> DurableKeyValueFile::valueForKey(const std::string& key) const {
  const Shard& shard = shardFor(key);
  std::shared_lock lock(shard.mutex);
  const auto it = shard.values.find(key);
  if (it == shard.values.end()) return std::nullopt;
  return it->second;
}

PlistValue::Dictionary DurableKeyValueFile::sortedState() const {
  PlistValue::Dictionary all;
  for (const Shard& shard : shards_) {
    std::shared_lock lock(shard.mutex);
    all.insert(shard.values.begin(), shard.values.end());
  }
  return all;
}

PlistValue::Dictionary DurableKeyValueFile::dictionary() const {
  std::lock_guard lock(fileMutex_);
  return sortedState();
}

// --- writing -------------------------------------------------------------------------------------

bool DurableKeyValueFile::setValue(const std::string& key, PlistValue value) {
  if (value.containsNull()) return false;  // property lists have no null
  const auto record = encodeRecord(key, value);
  if (!record) return false;
  return write(key, std::move(value), *record);
}

bool DurableKeyValueFile::removeValue(const std::string& key) {
  // A key that cannot be stored names no stored value, and its record would name another key.
  const auto record = encodeRecord(key, std::nullopt);
  if (!record) return false;
  return write(key, std::nullopt, *record);
}

bool DurableKeyValueFile::write(const std::string& key, std::optional<PlistValue> value,
                                const Data& record) {
  std::lock_guard lock(fileMutex_);
  // After a failed flush the kernel may have dropped the journal's pages.
  if (flushFailed_.exchange(false)) needsSnapshot_ = true;
  bool durable = false;
  if (persistent_ && !needsSnapshot_) {
    durable = append(record);
    needsSnapshot_ = !durable;
  }
  apply(key, std::move(value));
  if (!persistent_) return false;
  if (needsSnapshot_) return compact();
  if (compactionDue()) rotateJournal();
  return durable;
}

void DurableKeyValueFile::apply(const std::string& key, std::optional<PlistValue> value) {
  Shard& shard = shardFor(key);
  std::unique_lock lock(shard.mutex);
  if (value) {
    shard.values.insert_or_assign(key, std::move(*value));
  } else {
    shard.values.erase(key);
  }
}

bool DurableKeyValueFile::append(const Data& record) {
  if (journalFd_ >= 0 && writeAll(*files_, journalFd_, record.bytes(), record.size())) {
    journalSize_ += record.size();
    ++appended_;
    return true;
  }
  // Cut off whatever part of the record reached the file. Should even that fail, the caller
  // appends nothing more until a snapshot has replaced the journal, so no record ever follows
  // the broken one.
  if (journalFd_ >= 0) {
    const bool cut = files_->ftruncate(journalFd_, static_cast<off_t>(journalSize_)) == 0;
    static_cast<void>(cut);
  }
  return false;
}

bool DurableKeyValueFile::compactionDue() const {
  return journalSize_ > options_.compactionThresholdBytes && journalSize_ > snapshotSize_.load();
}

// Hands the journal to the background fold: renamed to "<path>.journal.1", a new one opened in
// its place. Nothing happens while an earlier fold is still pending. Nothing here flushes: the
// fold (or a synchronize() before it) puts the old journal and both names on disk.
void DurableKeyValueFile::rotateJournal() {
  {
    std::lock_guard lock(workerMutex_);
    if (rotated_) return;
  }
  if (files_->rename(journalPath().c_str(), foldingJournalPath().c_str()) != 0) return;
  nameChanged();
  const int old = journalFd_;
  journalFd_ = -1;
  journalSize_ = 0;
  if (!openJournalForAppend()) needsSnapshot_ = true;  // the next write snapshots from memory
  {
    std::lock_guard lock(workerMutex_);
    rotated_ = true;
    rotatedFd_ = old;
    rotatedFlushed_ = flushed_ == appended_;
    ++rotations_;
  }
  workerWake_.notify_all();
}

bool DurableKeyValueFile::replaceSnapshot(const Data& bytes) {
  const auto temporary = withSuffix(path_, ".tmp");
  const int fd =
      files_->open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kFileMode);
  bool ok = fd >= 0;
  if (ok) {
    ok = writeAll(*files_, fd, bytes.bytes(), bytes.size()) && files_->fsync(fd) == 0;
    ok = (files_->close(fd) == 0) && ok;
  }
  ok = ok && files_->rename(temporary.c_str(), path_.c_str()) == 0;
  if (!ok) {
    files_->unlink(temporary.c_str());
    return false;
  }
  nameChanged();
  return flushFolder();
}

bool DurableKeyValueFile::flushFolder() {
  const std::uint64_t changes = nameChanges_.load();
  if (namesFlushed_.load() >= changes) return true;
  if (!syncDirectory(*files_, path_.parent_path())) return false;
  raiseTo(namesFlushed_, changes);
  return true;
}

bool DurableKeyValueFile::flushCreatedFolders() {
  while (!createdFolders_.empty()) {
    if (!syncDirectory(*files_, createdFolders_.back())) return false;
    createdFolders_.pop_back();
  }
  return true;
}

// Writes the whole state from memory as a new snapshot, then empties the journals; true once
// everything is on disk and the journal is ready for appends. Waits for a running fold first,
// and holds off new ones, so that only one writer ever replaces the snapshot.
bool DurableKeyValueFile::compact() {
  std::unique_lock worker(workerMutex_);
  waitForFold(worker);
  const auto bytes = BinaryPropertyList::encode(PlistValue(sortedState()), kFileDepth);
  if (!bytes || !replaceSnapshot(*bytes)) return false;
  snapshotSize_ = bytes->size();
  if (rotated_) {
    // Gone from the disk before the journal is emptied: it must never come back over the new
    // snapshot without the newer records that follow it.
    if (files_->unlink(foldingJournalPath().c_str()) != 0 && errno != ENOENT) return false;
    nameChanged();
    if (!flushFolder()) return false;
    rotated_ = false;
    if (rotatedFd_ >= 0) files_->close(rotatedFd_);
    rotatedFd_ = -1;
  }
  if (journalFd_ < 0 && !openJournalForAppend()) return false;
  if (files_->ftruncate(journalFd_, 0) != 0 || files_->fdatasync(journalFd_) != 0) return false;
  journalSize_ = 0;
  if (!flushFolder() || !flushCreatedFolders()) return false;
  flushed_ = appended_;
  needsSnapshot_ = false;
  return true;
}

void DurableKeyValueFile::waitForFold(std::unique_lock<std::mutex>& lock) {
  foldDone_.wait(lock, [this] { return !folding_; });
}

bool DurableKeyValueFile::synchronize() {
  {
    std::lock_guard lock(fileMutex_);
    if (!persistent_) return false;
    if (flushFailed_.exchange(false)) needsSnapshot_ = true;
    if (needsSnapshot_) return compact();
  }
  return flushWritten();
}

bool DurableKeyValueFile::flushWritten() {
  int journal = -1;
  int rotated = -1;
  std::uint64_t rotation = 0;
  std::uint64_t appended = 0;
  const std::uint64_t names = nameChanges_.load();
  bool foldersPending = false;
  {
    std::lock_guard lock(fileMutex_);
    if (!persistent_ || needsSnapshot_ || flushFailed_) return false;
    appended = appended_;
    foldersPending = !createdFolders_.empty();
    if (flushed_ < appended && journalFd_ >= 0) journal = files_->dup(journalFd_);
    std::lock_guard worker(workerMutex_);
    // A fold that is running may be flushing it too: either flush will do.
    if (rotatedFd_ >= 0 && !rotatedFlushed_) rotated = files_->dup(rotatedFd_);
    rotation = rotations_;
  }
  bool ok = true;
  if (rotated >= 0) {
    ok = flushAndClose(*files_, rotated);
    if (ok) {
      std::lock_guard worker(workerMutex_);
      if (rotations_ == rotation) rotatedFlushed_ = true;
    }
  }
  if (journal >= 0) ok = flushAndClose(*files_, journal) && ok;
  if (!ok) {
    flushFailed_ = true;  // the next write or synchronize() rewrites everything from memory
    return false;
  }
  if (namesFlushed_.load() < names) {
    if (!syncDirectory(*files_, path_.parent_path())) return false;
    raiseTo(namesFlushed_, names);
  }
  if (foldersPending) {
    std::lock_guard lock(fileMutex_);
    if (!flushCreatedFolders()) return false;
  }
  raiseTo(flushed_, appended);
  return true;
}

// --- the background thread -----------------------------------------------------------------------

void DurableKeyValueFile::runWorker() {
  for (;;) {
    bool stop = false;
    bool foldNow = false;
    {
      std::unique_lock lock(workerMutex_);
      workerWake_.wait_for(lock, options_.flushInterval,
                           [this] { return stopping_ || (rotated_ && !foldFailed_); });
      stop = stopping_;
      foldNow = rotated_;
      if (!foldNow) foldFailed_ = false;
    }
    if (foldNow) fold();
    flushWritten();
    if (stop) return;
  }
}

// Folds "<path>.journal.1" into the snapshot from the files alone: no writer waits for it. On
// failure the files stay as they are (they still load to the same state) and the fold is tried
// again at the next interval.
void DurableKeyValueFile::fold() {
  int oldJournal = -1;
  {
    std::lock_guard lock(workerMutex_);
    if (!rotated_ || folding_) return;
    folding_ = true;
    if (!rotatedFlushed_) oldJournal = rotatedFd_;
  }
  bool ok = true;
  // Only the compaction from memory closes the old journal, and it waits for this fold.
  if (oldJournal >= 0) {
    ok = files_->fdatasync(oldJournal) == 0;
    if (ok) {
      std::lock_guard lock(workerMutex_);
      rotatedFlushed_ = true;
    } else {
      flushFailed_ = true;  // its pages may be lost: the next write snapshots from memory
    }
  }
  // The rotation's names: the old journal under its new name, the new journal.
  ok = ok && flushFolder();
  std::uint64_t size = 0;
  if (ok) {
    ok = false;
    Data snapshotBytes;
    Data journalBytes;
    const ReadOutcome snapshot = readFile(path_, snapshotBytes);
    std::optional<PlistValue> parsed =
        snapshot == ReadOutcome::Missing ? std::optional<PlistValue>(PlistValue::Dictionary{})
        : snapshot == ReadOutcome::Read  ? decodeSnapshot(snapshotBytes)
                                         : std::nullopt;
    auto* state = dictionaryIn(parsed);
    if (state && readFile(foldingJournalPath(), journalBytes) == ReadOutcome::Read) {
      JournalScan scan = scanJournal(journalBytes);
      if (scan.end == JournalEnd::Clean) {
        for (auto& change : scan.changes) {
          if (change.value) {
            state->insert_or_assign(std::move(change.key), std::move(*change.value));
          } else {
            state->erase(change.key);
          }
        }
        auto bytes = BinaryPropertyList::encode(*parsed, kFileDepth);
        ok = bytes && replaceSnapshot(*bytes);
        size = bytes ? bytes->size() : 0;
      }
    }
  }
  if (ok && files_->unlink(foldingJournalPath().c_str()) == 0) {
    nameChanged();
    // Should this flush fail, the next synchronize() or background flush retries it; an old
    // journal that comes back meanwhile is complete and replays to the same state.
    flushFolder();
  }
  {
    std::lock_guard lock(workerMutex_);
    folding_ = false;
    if (ok) {
      rotated_ = false;
      snapshotSize_ = size;
      if (rotatedFd_ >= 0) files_->close(rotatedFd_);
      rotatedFd_ = -1;
    }
    foldFailed_ = !ok;
  }
  foldDone_.notify_all();
}

}  // namespace platform
