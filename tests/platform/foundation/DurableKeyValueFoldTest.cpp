// The background fold and synchronize(): what a fold leaves on disk, what a failed one keeps, and
// that neither a writer nor synchronize() waits for one.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "platform/foundation/DurableKeyValueFile.hpp"
#include "platform/foundation/DurableKeyValueFileOperations.hpp"
#include "tests/support/Printers.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;
using corvane::testing::TemporaryDirectory;

bool endsWith(const char* text, const char* suffix) {
  const std::size_t a = std::strlen(text);
  const std::size_t b = std::strlen(suffix);
  return a >= b && std::strcmp(text + a - b, suffix) == 0;
}

// The snapshot's replacement (renaming "<path>.tmp" into place) held back or failed, and the
// flushes counted.
class FoldControl : public DurableKeyValueFileOperations {
 public:
  std::atomic<bool> failSnapshotRename{false};
  std::atomic<bool> failJournalWrites{false};  // as on a full disk
  std::atomic<int> flushes{0};

  int open(const char* path, int flags, mode_t mode) override {
    const int fd = DurableKeyValueFileOperations::open(path, flags, mode);
    if (fd >= 0 && endsWith(path, ".journal")) journalFd_ = fd;
    return fd;
  }
  ssize_t write(int fd, const void* bytes, std::size_t length) override {
    if (failJournalWrites && fd == journalFd_) {
      errno = ENOSPC;
      return -1;
    }
    return DurableKeyValueFileOperations::write(fd, bytes, length);
  }

  int rename(const char* from, const char* to) override {
    if (endsWith(from, ".tmp")) {
      if (failSnapshotRename) {
        errno = EIO;
        return -1;
      }
      std::unique_lock lock(mutex_);
      if (holding_) {
        held_ = true;
        changed_.notify_all();
        // Bounded, so that a store that waits for the fold fails the test instead of hanging it.
        changed_.wait_for(lock, std::chrono::seconds(20), [this] { return !holding_; });
        timedOut_ = holding_;
        holding_ = false;
      }
    }
    return DurableKeyValueFileOperations::rename(from, to);
  }
  int fdatasync(int fd) override {
    ++flushes;
    return DurableKeyValueFileOperations::fdatasync(fd);
  }
  int fsync(int fd) override {
    ++flushes;
    return DurableKeyValueFileOperations::fsync(fd);
  }

  void holdSnapshotRename() {
    std::lock_guard lock(mutex_);
    holding_ = true;
  }
  bool waitUntilHeld() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(20), [this] { return held_; });
  }
  // True when the fold was still held back, as it should be, until this call.
  bool release() {
    std::lock_guard lock(mutex_);
    const bool wasHeld = holding_ && !timedOut_;
    holding_ = false;
    changed_.notify_all();
    return wasHeld;
  }

 private:
  std::atomic<int> journalFd_{-1};
  std::mutex mutex_;
  std::condition_variable changed_;
  bool holding_ = false;
  bool held_ = false;
  bool timedOut_ = false;
};

class DurableKeyValueFoldTest : public ::testing::Test {
 protected:
  fs::path file() const { return home_.path() / "store.plist"; }
  bool exists(const char* suffix) const { return fs::exists(file().string() + suffix); }

  DurableKeyValueFile::Options options() const {
    DurableKeyValueFile::Options options;
    options.compactionThresholdBytes = 1024;
    options.flushInterval = std::chrono::hours(1);
    options.files = files_;
    return options;
  }
  std::shared_ptr<DurableKeyValueFile> open() const {
    return DurableKeyValueFile::open(file(), options());
  }
  // A value larger than both files: writing it hands the journal to a fold.
  Data filler() const {
    std::uintmax_t size = 2048;
    for (const char* suffix : {"", ".journal"}) {
      if (exists(suffix)) size += fs::file_size(file().string() + suffix);
    }
    return Data(std::vector<std::uint8_t>(size, 7));
  }
  // The state a fresh process loads from the files.
  PlistValue::Dictionary restarted() const {
    return DurableKeyValueFile::open(file(), DurableKeyValueFile::Options{})->dictionary();
  }

  TemporaryDirectory home_;
  std::shared_ptr<FoldControl> files_ = std::make_shared<FoldControl>();
};

TEST_F(DurableKeyValueFoldTest, AFoldWithoutASnapshotWritesOneAndKeepsRemovals) {
  {
    auto store = open();  // no snapshot yet
    ASSERT_TRUE(store->setValue("gone", "removed later"));
    ASSERT_TRUE(store->setValue("filler", filler()));
  }  // closing lets the fold finish
  ASSERT_TRUE(exists(""));
  EXPECT_FALSE(exists(".journal.1"));
  {
    auto store = open();
    ASSERT_EQ(store->valueForKey("gone"), PlistValue("removed later"));  // from the snapshot
    ASSERT_TRUE(store->removeValue("gone"));
    ASSERT_TRUE(store->removeValue("filler"));
    ASSERT_TRUE(store->setValue("kept", filler()));
  }
  // Folded again: the snapshot alone holds the state, and the removals stay removed.
  EXPECT_EQ(fs::file_size(file().string() + ".journal"), 0u);
  EXPECT_FALSE(exists(".journal.1"));
  const auto state = restarted();
  EXPECT_EQ(state.count("gone"), 0u);
  EXPECT_EQ(state.count("filler"), 0u);
  EXPECT_EQ(state.count("kept"), 1u);
}

TEST_F(DurableKeyValueFoldTest, AFailedFoldKeepsTheJournalItFolds) {
  files_->failSnapshotRename = true;
  {
    auto store = open();
    ASSERT_TRUE(store->setValue("a", 1));
    ASSERT_TRUE(store->setValue("filler", filler()));
    ASSERT_TRUE(store->setValue("b", 2));  // in the new journal
    EXPECT_TRUE(store->synchronize());     // the journals are on disk, if not yet folded
  }
  EXPECT_TRUE(exists(".journal.1"));
  const auto state = restarted();
  EXPECT_EQ(state.count("a"), 1u);
  EXPECT_EQ(state.count("filler"), 1u);
  EXPECT_EQ(state.count("b"), 1u);
}

TEST_F(DurableKeyValueFoldTest, WritersAndSynchronizeGoOnWhileAFoldIsInProgress) {
  auto store = open();
  ASSERT_TRUE(store->setValue("before", 1));
  files_->holdSnapshotRename();
  ASSERT_TRUE(store->setValue("filler", filler()));
  ASSERT_TRUE(files_->waitUntilHeld());  // the fold is between its snapshot's write and rename

  std::atomic<bool> synchronized{false};
  std::thread other([&] { synchronized = store->synchronize(); });
  EXPECT_TRUE(store->setValue("during", 2));
  other.join();
  EXPECT_TRUE(synchronized);
  EXPECT_TRUE(files_->release()) << "the write or synchronize() waited for the fold";
  store.reset();

  const auto state = restarted();
  EXPECT_EQ(state.count("before"), 1u);
  EXPECT_EQ(state.count("filler"), 1u);
  EXPECT_EQ(state.at("during"), PlistValue(2));
}

TEST_F(DurableKeyValueFoldTest, AfterAFailedWriteNoWriterWaitsForAFoldToWriteTheSnapshot) {
  auto store = open();
  ASSERT_TRUE(store->setValue("before", 1));
  files_->holdSnapshotRename();
  ASSERT_TRUE(store->setValue("filler", filler()));
  ASSERT_TRUE(files_->waitUntilHeld());

  // The journal lacks these: the whole state must go to a snapshot, which waits for the fold.
  files_->failJournalWrites = true;
  EXPECT_FALSE(store->setValue("failed", 2));
  files_->failJournalWrites = false;
  std::atomic<bool> synchronized{false};
  std::thread other([&] { synchronized = store->synchronize(); });
  EXPECT_FALSE(store->setValue("after", 3));  // kept in memory, not yet on disk
  EXPECT_EQ(store->valueForKey("failed"), PlistValue(2));
  EXPECT_TRUE(files_->release()) << "a writer waited for the fold";
  other.join();
  EXPECT_TRUE(synchronized);  // once the fold was over, with the snapshot from memory
  EXPECT_TRUE(store->setValue("journalled", 4));
  store.reset();

  const auto state = restarted();
  EXPECT_EQ(state.count("before"), 1u);
  EXPECT_EQ(state.count("filler"), 1u);
  EXPECT_EQ(state.at("failed"), PlistValue(2));
  EXPECT_EQ(state.at("after"), PlistValue(3));
  EXPECT_EQ(state.at("journalled"), PlistValue(4));
}

TEST_F(DurableKeyValueFoldTest, TheSnapshotAWriterLeftIsWrittenWhenTheFoldEnds) {
  auto store = open();
  files_->holdSnapshotRename();
  ASSERT_TRUE(store->setValue("filler", filler()));
  ASSERT_TRUE(files_->waitUntilHeld());
  files_->failJournalWrites = true;
  EXPECT_FALSE(store->setValue("failed", 2));
  files_->failJournalWrites = false;
  EXPECT_TRUE(files_->release());
  store.reset();  // no synchronize(): the background thread wrote it after the fold
  EXPECT_EQ(restarted().at("failed"), PlistValue(2));
}

TEST_F(DurableKeyValueFoldTest, SynchronizeFlushesNothingWhenEverythingIsOnDisk) {
  auto store = open();
  ASSERT_TRUE(store->setValue("a", 1));
  ASSERT_TRUE(store->synchronize());
  const int flushes = files_->flushes;
  EXPECT_GT(flushes, 0);
  EXPECT_TRUE(store->synchronize());
  EXPECT_EQ(files_->flushes, flushes);
  ASSERT_TRUE(store->setValue("b", 2));
  EXPECT_TRUE(store->synchronize());
  EXPECT_EQ(files_->flushes, flushes + 1);  // the journal alone
}

}  // namespace
}  // namespace platform
