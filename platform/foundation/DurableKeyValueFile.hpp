#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Data.hpp"
#include "platform/foundation/DurableKeyValueFileOperations.hpp"
#include "platform/foundation/DurableKeyValueTable.hpp"
#include "platform/foundation/PlistValue.hpp"

namespace platform {

// The storage engine under the user-defaults and iCloud key-value stores: a dictionary of
// property-list values held in memory and kept on disk in these files,
//
//   <path>             a binary property-list snapshot of the whole dictionary, only ever
//                      replaced whole (see the model below);
//   <path>.journal     an append-only journal of the changes made since, one record per change,
//                      each written with a single write();
//   <path>.journal.1   while a fold runs: the journal being folded into the snapshot.
//
// Journal record: "KVR1", payload length (u32, little-endian), CRC-32 of the length and payload
// (u32, little-endian), payload = binary property list of [key] (a removal) or [key, value].
// Replaying records is idempotent (last change per key wins), so a crash at any point of a fold
// loads the same state.
//
// The two durability guarantees:
//  1. A crash of the process. When a setter returns true its change has reached the kernel: it
//     survives the process being killed (SIGKILL included) at any later moment.
//  2. A crash of the machine (power loss, kernel panic). synchronize() returns true only once
//     every change made before it is flushed to the disk; the fold flushes what it writes; and a
//     background flush runs every Options::flushInterval, so a power loss can take at most the
//     changes of the last interval (plus the disk's own delay, on a disk that honours flushes).
// No crash at any moment, mid-write or mid-fold, leaves files that fail to load.
//
// The power-loss model the files are written for. Only a successful flush puts anything on the
// disk: after a power loss each file holds its contents as of its last fdatasync/fsync plus any
// prefix of the writes made to it since, and each folder holds the names (new files, renames,
// removals, new folders) it had at its last fsync. A disk that also keeps renames in the order
// they were made is a special case of this. So every step is on disk before a step that depends
// on it is taken:
//  - a snapshot is replaced by writing "<path>.tmp", flushing it, renaming it over "<path>" and
//    flushing the folder;
//  - a fold flushes "<path>.journal.1" and then the folder (the rotation's names) before it
//    replaces the snapshot: the old journal can then only come back whole, and replaying it over
//    the newer snapshot changes nothing. It then removes "<path>.journal.1" and flushes the
//    folder;
//  - writing the whole state from memory replaces the snapshot, removes "<path>.journal.1" and
//    flushes the folder before it empties the journal (truncate, flush), so no older journal can
//    come back over it;
//  - synchronize() flushes the journal being folded (unless the fold already has), the journal
//    and the folder, and a new store folder into its parent;
//  - a failed flush fails the operation that needed it: the step after it is not taken, the
//    setter or synchronize() returns false, and a later call retries. A journal whose flush failed
//    is taken to have lost its unflushed pages, so the next write or synchronize() writes the
//    whole state from memory as a snapshot.
//
// What the files can hold, checked by every setter (refused: false, nothing changes) and applied
// identically when loading: keys and text well-formed UTF-8 (NUL included), no null, containers
// nested at most PlistValue::kMaxNestingDepth deep, one change at most 4 GiB once encoded.
//
// Loading: the snapshot, then the journals replayed over it.
//  - An incomplete last record, or a zero-filled tail, with nothing valid after it, is a write
//    that was never acknowledged: it is dropped and the journal is truncated to its last good
//    record.
//  - A snapshot that cannot be read, is not a dictionary or holds what the files cannot hold
//    (text that is not UTF-8, say, in an XML file put in its place), or a journal with damage
//    anywhere else, is renamed aside to "<file>.corrupt-<unix seconds>" (never overwritten, never
//    cut) before anything is written, and the store starts with everything readable: the
//    snapshot (if good) plus every record that checks out, including those after the damage.
//    That state is then written as a fresh snapshot.
//  - When the directory cannot be created, a file cannot be set aside or the journal cannot be
//    opened, the store runs in memory only: reads and writes work, writes report false and
//    nothing on disk is touched.
// Opening flushes nothing: the names it creates reach the disk with the first synchronize() or
// background flush.
//
// Folding: once the journal is larger than Options::compactionThresholdBytes and than the
// snapshot, the writer that crossed the line renames it to "<path>.journal.1" and starts a new
// one (a rename and an open); a background thread then folds snapshot and old journal into a new
// snapshot from the files alone, so no writer waits for it and the cost stays linear.
// Should a write fail (a full disk, an I/O error), memory keeps the change and holds changes the
// journal lacks: nothing is appended until the whole state has been written as a snapshot,
// which each later write and synchronize() attempt. While a fold runs, a writer does not wait
// for it: its write gives false and the background thread writes the snapshot once the fold is
// over; synchronize() waits for the fold (holding nothing a writer needs) and writes it.
//
// Every read is a memory read. Thread-safe: any thread may read and write at once; writes are
// applied and journalled in one order, and synchronize() holds nothing a writer needs while it
// flushes. Within one process every open of the same path shares one engine. Two processes on
// one file are not supported.
class DurableKeyValueFile {
 public:
  struct Options {
    // The journal is folded into the snapshot once it is larger than this and than the snapshot.
    std::size_t compactionThresholdBytes = 256 * 1024;
    // How often the background thread flushes the journal to the disk.
    std::chrono::milliseconds flushInterval{1000};
    // The system calls used on the files (null: the system's own).
    std::shared_ptr<DurableKeyValueFileOperations> files;
  };

  // The engine for the snapshot file `path` (its journal is `path` + ".journal"), loading it on
  // first open. While an engine for the path is alive, later opens return it and ignore `options`.
  static std::shared_ptr<DurableKeyValueFile> open(const std::filesystem::path& path,
                                                   Options options);
  static std::shared_ptr<DurableKeyValueFile> open(const std::filesystem::path& path) {
    return open(path, Options{});
  }

  // `name` made safe as one file name: characters other than ASCII letters, digits, '.', '-' and
  // '_' become '_' (so no name climbs out of its folder); an empty name becomes "_".
  static std::string safeFileName(const std::string& name);

  ~DurableKeyValueFile();
  DurableKeyValueFile(const DurableKeyValueFile&) = delete;
  DurableKeyValueFile& operator=(const DurableKeyValueFile&) = delete;

  // The value stored under `key`, or absent.
  std::optional<PlistValue> valueForKey(const std::string& key) const;
  // A copy of every key and value.
  PlistValue::Dictionary dictionary() const;

  // Stores `value` under `key` (visible to every read at once); true once it has reached the
  // kernel (guarantee 1). A key or value the files cannot hold (see above) is refused: nothing
  // changes and the result is false. A failed write also gives false; the change is then kept in
  // memory and written with the next snapshot.
  bool setValue(const std::string& key, PlistValue value);
  // Removes `key` (a missing key is no error), under the rules of setValue.
  bool removeValue(const std::string& key);

  // Flushes every change made so far to the disk (guarantee 2), writing a snapshot first when the
  // journal lacks changes; true once all of them are on disk, false when the store runs in memory
  // only or the files could not be written.
  bool synchronize();

  // False when the store runs in memory only (see Loading above).
  bool isPersistent() const;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path journalPath() const;
  std::filesystem::path foldingJournalPath() const;

 private:
  DurableKeyValueFile(std::filesystem::path path, Options options);

  bool write(const std::string& key, std::optional<PlistValue> value, const Data& record);
  void apply(const std::string& key, std::optional<PlistValue> value);

  void load();
  bool prepareDirectory();
  void loadSnapshot();
  void loadJournal(const std::filesystem::path& file);
  bool openJournalForAppend();
  bool setAside(const std::filesystem::path& file);
  void goMemoryOnly();

  bool append(const Data& record);
  bool compactionDue() const;
  bool compact();
  enum class Compaction { Done, Failed, Deferred };
  Compaction compactUnlessFolding();
  // The body of the compaction; the caller holds fileMutex_ and workerMutex_, and no fold runs.
  bool writeStateAsSnapshot();
  void rotateJournal();

  // Writes `bytes` as the new snapshot (temporary file, flush, rename, folder flush): true once
  // all of it is on disk; on failure the old snapshot is in place or the new one is complete.
  bool replaceSnapshot(const Data& bytes);
  // Flushes the store's folder when a name in it changed since its last flush.
  bool flushFolder();
  // Flushes the parents of the folders this engine created; the caller holds fileMutex_.
  bool flushCreatedFolders();
  // Puts every change written so far on disk without holding a lock while it flushes; true once
  // it is there (at once, without a system call, when nothing changed since the last flush).
  bool flushWritten();
  void nameChanged() { ++nameChanges_; }

  void runWorker();
  void fold();
  // The snapshot from memory a writer left to this thread while a fold ran.
  void compactIfLeftAfterFold();

  const std::filesystem::path path_;
  const Options options_;
  const std::shared_ptr<DurableKeyValueFileOperations> files_;

  // Every value, sorted; the caller holds fileMutex_ so that no write lands halfway.
  PlistValue::Dictionary sortedState() const;
  DurableKeyValueTable values_;

  // Serialises writers: the journal and the fields below.
  mutable std::mutex fileMutex_;
  int journalFd_ = -1;
  bool persistent_ = true;
  // Memory holds changes the journal lacks (a failed append or flush): the journal is not
  // appended to until a full snapshot succeeds.
  bool needsSnapshot_ = false;
  std::uint64_t journalSize_ = 0;
  std::uint64_t appended_ = 0;             // records appended so far
  std::atomic<std::uint64_t> flushed_{0};  // of which known to be on disk
  std::atomic<bool> flushFailed_{false};   // a flush of a journal failed
  // Names changed in the store's folder (counted once changed), and how many of those changes a
  // flush of the folder is known to cover.
  std::atomic<std::uint64_t> nameChanges_{0};
  std::atomic<std::uint64_t> namesFlushed_{0};
  // Folders this engine created whose parents are not yet flushed.
  std::vector<std::filesystem::path> createdFolders_;

  // The background thread and what it shares with writers (taken after fileMutex_, never before).
  std::mutex workerMutex_;
  std::condition_variable workerWake_;
  std::condition_variable foldDone_;
  bool stopping_ = false;
  bool rotated_ = false;  // "<path>.journal.1" exists and waits to be folded
  bool folding_ = false;
  bool compactAfterFold_ = false;  // a writer left the snapshot from memory to this thread
  bool foldFailed_ = false;        // the last fold failed: the next is tried at the next interval
  int rotatedFd_ = -1;             // the old journal, open until the fold has flushed it
  bool rotatedFlushed_ = false;    // every record of the old journal is on disk
  std::uint64_t rotations_ = 0;
  std::atomic<std::uint64_t> snapshotSize_{0};
  std::thread worker_;
};

}  // namespace platform
