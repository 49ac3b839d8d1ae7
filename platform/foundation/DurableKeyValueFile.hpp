#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>

#include "platform/foundation/PlistValue.hpp"

namespace platform {

// The storage engine under the user-defaults and iCloud key-value stores: a dictionary of
// property-list values held in memory and kept durable on disk in two files,
//
//   <path>           a binary property-list snapshot of the whole dictionary, only ever
//                    replaced atomically (write "<path>.tmp", fsync, rename, fsync directory);
//   <path>.journal   an append-only journal of the changes made since that snapshot, one record
//                    per change, written with a single write() and flushed with fdatasync()
//                    before the change is reported durable.
//
// Journal record: "KVR1", payload length (u32, little-endian), CRC-32 of the length and payload
// (u32, little-endian), payload = binary property list of [key] (a removal) or [key, value].
// Replaying records is idempotent (last change per key wins), so a crash between replacing the
// snapshot and emptying the journal loads the same state.
//
// Durability guarantee. When `setValue`/`removeValue` returns true the change is in the journal
// and flushed: it survives a crash or SIGKILL of the process at any later moment, and also a power
// loss or kernel crash on a file system and disk that honour flushes (as ext4 and xfs do on a disk
// whose write cache does not lie). A crash at any moment, mid-write or mid-compaction, leaves files
// that load. Cost: one write() and one fdatasync() per change; once the journal outgrows
// max(compaction threshold, snapshot size), the change that crossed the line also rewrites the
// snapshot (O(store size)), so a change costs amortised O(its record size).
//
// Loading: the snapshot, then the journal replayed over it.
//  - An incomplete or checksum-failing last record, or a zero-filled tail, is a write that was
//    never acknowledged: it is dropped and the journal is truncated to its last good record.
//  - A snapshot that exists but cannot be read or parsed as a dictionary, or a journal with a bad
//    record before its end, is renamed aside to "<file>.corrupt-<unix seconds>" (never
//    overwritten) and the store starts with what is readable: the snapshot (if good) plus the
//    journal's records before the bad one. That state is then written as a fresh snapshot.
//  - When the directory cannot be created, a file cannot be set aside or the journal cannot be
//    opened, the store runs in memory only: reads and writes work, writes report false and
//    nothing on disk is touched.
//
// Every read is a memory read. Thread-safe: any thread may read and write at once; writes are
// applied and journalled in one order. Readers never wait for a flush. Within one process every
// open of the same path shares one engine. Two processes on one file are not supported: each
// would replay only its own view and compaction by one would drop the other's records.
class DurableKeyValueFile {
 public:
  struct Options {
    // The journal is folded into the snapshot once it is larger than this and than the snapshot.
    std::size_t compactionThresholdBytes = 256 * 1024;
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

  // Stores `value` under `key` (visible to every read at once); true once it is durable. A key or
  // value with text the files cannot hold unchanged (not well-formed UTF-8, or holding a NUL,
  // anywhere in it) or holding a null is refused: nothing changes and the result is false, since
  // writing it would come back altered after a restart, or under another key.
  bool setValue(const std::string& key, PlistValue value);
  // Removes `key` (a missing key is no error); true once the removal is durable. A key that
  // cannot be stored (see setValue) changes nothing and gives false.
  bool removeValue(const std::string& key);

  // False when the store runs in memory only (see Loading above).
  bool isPersistent() const;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path journalPath() const;

 private:
  DurableKeyValueFile(std::filesystem::path path, Options options);

  bool write(const std::string& key, std::optional<PlistValue> value);
  void apply(const std::string& key, std::optional<PlistValue> value);

  void load();
  bool prepareDirectory();
  void loadSnapshot();
  void loadJournal();
  bool openJournalForAppend();
  bool setAside(const std::filesystem::path& file);
  void goMemoryOnly();

  bool append(const Data& record);
  bool compactionDue() const;
  bool compact();

  const std::filesystem::path path_;
  const Options options_;

  mutable std::shared_mutex stateMutex_;  // guards state_
  PlistValue::Dictionary state_;

  mutable std::mutex
      fileMutex_;  // serialises writers: the journal, the snapshot and the fields below
  int journalFd_ = -1;
  bool persistent_ = true;
  // Memory holds changes the journal lacks (a failed append): the journal is not appended to
  // until a full snapshot succeeds.
  bool needsSnapshot_ = false;
  std::uint64_t journalSize_ = 0;
  std::uint64_t snapshotSize_ = 0;
};

}  // namespace platform
