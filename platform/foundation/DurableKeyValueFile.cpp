#include "platform/foundation/DurableKeyValueFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <exception>
#include <system_error>

#include "platform/foundation/Date.hpp"
#include "platform/foundation/DurableKeyValueEncoding.hpp"
#include "platform/foundation/DurableKeyValueFileRegistry.hpp"
#include "platform/foundation/DurableKeyValueFileSystem.hpp"
#include "platform/foundation/DurableKeyValueJournal.hpp"
#include "platform/foundation/DurableKeyValueSnapshot.hpp"
#include "platform/foundation/DurableKeyValueSnapshotReader.hpp"

namespace platform {

namespace {

using Files = DurableKeyValueFileSystem;
using Journal = DurableKeyValueJournal;
using Snapshot = DurableKeyValueSnapshot;

constexpr mode_t kFileMode = 0600;
// How many journal records are read between two drops of the journal's mapped pages.
constexpr std::size_t kRecordsPerWindow = 16384;
// A journal at least this large is read while the snapshot is, on a thread of its own.
constexpr std::uintmax_t kJournalBytesReadAside = 1 << 20;

PlistValue::Dictionary* dictionaryIn(std::optional<PlistValue>& value) {
  return value && value->isDictionary() ? const_cast<PlistValue::Dictionary*>(value->asDictionary())
                                        : nullptr;
}

// Raises `counter` to `value` unless it is already past it.
void raiseTo(std::atomic<std::uint64_t>& counter, std::uint64_t value) {
  std::uint64_t known = counter.load();
  while (known < value && !counter.compare_exchange_weak(known, value)) {
  }
}

}  // namespace

// --- opening and loading -------------------------------------------------------------------------

std::shared_ptr<DurableKeyValueFile> DurableKeyValueFile::open(const std::filesystem::path& path,
                                                               Options options) {
  return DurableKeyValueFileRegistry::open(path, [&](const std::string& key) {
    return std::shared_ptr<DurableKeyValueFile>(new DurableKeyValueFile(key, std::move(options)));
  });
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
  return Files::withSuffix(path_, ".journal");
}

std::filesystem::path DurableKeyValueFile::foldingJournalPath() const {
  return Files::withSuffix(path_, ".journal.1");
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
  // A fold that a crash cut short left its journal behind: it holds changes older than the
  // current journal's.
  const bool foldWasCut = std::filesystem::exists(foldingJournalPath());
  JournalRead cut;
  JournalRead current;
  const auto readJournals = [&] {
    if (foldWasCut) readJournal(foldingJournalPath(), cut);
    readJournal(journalPath(), current);
  };
  // Large journals are read on a thread of their own while the snapshot is read: it touches
  // nothing but their tables until it is joined (whatever it throws is thrown here).
  std::uintmax_t journalBytes = 0;
  for (const auto& journal : {foldingJournalPath(), journalPath()}) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(journal, error);
    if (!error) journalBytes += size;
  }
  std::exception_ptr readerFailure;
  std::thread reader;
  struct JoinOnExit {
    std::thread& thread;
    ~JoinOnExit() {
      if (thread.joinable()) thread.join();
    }
  } joinOnExit{reader};
  if (journalBytes >= kJournalBytesReadAside) {
    try {
      reader = std::thread([&] {
        try {
          readJournals();
        } catch (...) {
          readerFailure = std::current_exception();
        }
      });
    } catch (const std::system_error&) {
      // No thread to be had: read in line below.
    }
  }
  loadSnapshot();
  if (reader.joinable()) {
    reader.join();
    if (readerFailure) std::rethrow_exception(readerFailure);
  } else {
    readJournals();
  }
  if (persistent_ && foldWasCut) applyJournal(foldingJournalPath(), cut);
  if (persistent_) applyJournal(journalPath(), current);
  values_.indexAppended();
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
  if (files_->unlink(Files::withSuffix(path_, ".tmp").c_str()) == 0) nameChanged();
  return true;
}

void DurableKeyValueFile::loadSnapshot() {
  Files::Mapping mapping;
  const Files::ReadOutcome outcome = Files::mapFile(path_, mapping);
  if (outcome == Files::ReadOutcome::Missing) return;
  const bool read = outcome == Files::ReadOutcome::Read;
  if (read && DurableKeyValueSnapshotReader::read(mapping.bytes(), mapping.size(), values_,
                                                  [&] { mapping.dropPages(); })) {
    snapshotSize_ = mapping.size();
    return;
  }
  values_.clear();  // what the fast reader took before it gave up
  const Data bytes = read ? Data(mapping.bytes(), mapping.size()) : Data();
  auto parsed = read ? Snapshot::decode(bytes) : std::nullopt;
  if (auto* dictionary = dictionaryIn(parsed)) {
    for (const auto& [key, value] : *dictionary) values_.assign(key, value);
    snapshotSize_ = bytes.size();
    return;
  }
  if (!setAside(path_)) return goMemoryOnly();
  needsSnapshot_ = true;
}

void DurableKeyValueFile::readJournal(const std::filesystem::path& file, JournalRead& into) {
  Files::Mapping mapping;
  const Files::ReadOutcome outcome = Files::mapFile(file, mapping);
  into.present = outcome != Files::ReadOutcome::Missing;
  if (outcome != Files::ReadOutcome::Read) return;
  std::size_t records = 0;
  into.outcome = Journal::read(mapping.bytes(), mapping.size(), [&](const Journal::Change& change) {
    if (change.removal) {
      into.changes.appendRemoval(change.key);
    } else {
      into.changes.append(change.key, change.value);
    }
    if (++records % kRecordsPerWindow == 0) mapping.dropPages();
  });
}

void DurableKeyValueFile::applyJournal(const std::filesystem::path& file, JournalRead& read) {
  if (!read.present) return;
  values_.appendFrom(read.changes);
  Journal::Outcome scan = read.outcome;
  journalSize_ = scan.goodLength;
  if (scan.end == Journal::End::TornTail) {
    // Cut back to the last good record, so that appends continue right after it.
    const int fd = files_->open(file.c_str(), O_WRONLY | O_CLOEXEC, 0);
    const bool cut = fd >= 0 && files_->ftruncate(fd, static_cast<off_t>(scan.goodLength)) == 0 &&
                     files_->fdatasync(fd) == 0;
    if (fd >= 0) files_->close(fd);
    if (!cut) scan.end = Journal::End::Corrupt;  // cannot drop the tail, so keep the file aside
  }
  if (scan.end != Journal::End::Corrupt) return;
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

std::optional<PlistValue> DurableKeyValueFile::valueForKey(const std::string& key) const {
  return values_.find(key);
}

PlistValue::Dictionary DurableKeyValueFile::sortedState() const { return values_.sorted(); }

PlistValue::Dictionary DurableKeyValueFile::dictionary() const {
  std::lock_guard lock(fileMutex_);
  return sortedState();
}

// --- writing -------------------------------------------------------------------------------------

bool DurableKeyValueFile::setValue(const std::string& key, PlistValue value) {
  if (value.containsNull()) return false;  // property lists have no null
  const auto record = Journal::encodeRecord(key, value);
  if (!record) return false;
  return write(key, std::move(value), *record);
}

bool DurableKeyValueFile::removeValue(const std::string& key) {
  // A key that cannot be stored names no stored value, and its record would name another key.
  const auto record = Journal::encodeRecord(key, std::nullopt);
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
  if (value) {
    values_.assign(key, *value);
  } else {
    values_.erase(key);
  }
}

bool DurableKeyValueFile::append(const Data& record) {
  if (journalFd_ >= 0 && Files::writeAll(*files_, journalFd_, record.bytes(), record.size())) {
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
  const auto temporary = Files::withSuffix(path_, ".tmp");
  const int fd =
      files_->open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kFileMode);
  bool ok = fd >= 0;
  if (ok) {
    ok = Files::writeAll(*files_, fd, bytes.bytes(), bytes.size()) && files_->fsync(fd) == 0;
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
  if (!Files::syncDirectory(*files_, path_.parent_path())) return false;
  raiseTo(namesFlushed_, changes);
  return true;
}

bool DurableKeyValueFile::flushCreatedFolders() {
  while (!createdFolders_.empty()) {
    if (!Files::syncDirectory(*files_, createdFolders_.back())) return false;
    createdFolders_.pop_back();
  }
  return true;
}

// Writes the whole state from memory as a new snapshot, then empties the journals; true once
// everything is on disk and the journal is ready for appends. It holds off new folds, so that
// only one writer ever replaces the snapshot; while a fold runs it waits for nothing (the caller
// holds the writers' lock): it leaves the work to the background thread, which does it once the
// fold is over, and gives false.
bool DurableKeyValueFile::compact() { return compactUnlessFolding() == Compaction::Done; }

DurableKeyValueFile::Compaction DurableKeyValueFile::compactUnlessFolding() {
  std::unique_lock worker(workerMutex_);
  if (folding_) {
    compactAfterFold_ = true;
    return Compaction::Deferred;
  }
  return writeStateAsSnapshot() ? Compaction::Done : Compaction::Failed;
}

bool DurableKeyValueFile::writeStateAsSnapshot() {
  const auto bytes = Snapshot::encode(sortedState());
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

bool DurableKeyValueFile::synchronize() {
  for (;;) {
    {
      std::lock_guard lock(fileMutex_);
      if (!persistent_) return false;
      if (flushFailed_.exchange(false)) needsSnapshot_ = true;
      if (!needsSnapshot_) break;
      const Compaction compaction = compactUnlessFolding();
      if (compaction != Compaction::Deferred) return compaction == Compaction::Done;
    }
    // The snapshot from memory has to wait for the fold: waited for without the writers' lock.
    std::unique_lock worker(workerMutex_);
    foldDone_.wait(worker, [this] { return !folding_; });
  }
  return flushWritten();
}

void DurableKeyValueFile::compactIfLeftAfterFold() {
  std::lock_guard lock(fileMutex_);
  {
    std::lock_guard worker(workerMutex_);
    if (!compactAfterFold_) return;
    compactAfterFold_ = false;
  }
  if (persistent_ && needsSnapshot_) compact();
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
    ok = Files::flushAndClose(*files_, rotated);
    if (ok) {
      std::lock_guard worker(workerMutex_);
      if (rotations_ == rotation) rotatedFlushed_ = true;
    }
  }
  if (journal >= 0) ok = Files::flushAndClose(*files_, journal) && ok;
  if (!ok) {
    flushFailed_ = true;  // the next write or synchronize() rewrites everything from memory
    return false;
  }
  if (namesFlushed_.load() < names) {
    if (!Files::syncDirectory(*files_, path_.parent_path())) return false;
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
    if (foldNow) {
      fold();
      compactIfLeftAfterFold();
    }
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
    Files::Mapping journal;
    const Files::ReadOutcome snapshot = Files::readFile(path_, snapshotBytes);
    std::optional<PlistValue> parsed = snapshot == Files::ReadOutcome::Missing
                                           ? std::optional<PlistValue>(PlistValue::Dictionary{})
                                       : snapshot == Files::ReadOutcome::Read
                                           ? Snapshot::decode(snapshotBytes)
                                           : std::nullopt;
    auto* state = dictionaryIn(parsed);
    if (state && Files::mapFile(foldingJournalPath(), journal) == Files::ReadOutcome::Read) {
      // Applied as they are read: a journal that does not end clean leaves `state` unused.
      const Journal::Outcome scan =
          Journal::read(journal.bytes(), journal.size(), [&](const Journal::Change& change) {
            auto value =
                change.removal ? std::nullopt : DurableKeyValueEncoding::decode(change.value);
            if (value) {
              state->insert_or_assign(change.key, std::move(*value));
            } else {
              state->erase(change.key);
            }
          });
      if (scan.end == Journal::End::Clean) {
        auto bytes = Snapshot::encode(*state);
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
