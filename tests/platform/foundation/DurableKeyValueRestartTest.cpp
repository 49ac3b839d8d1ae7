#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/Clock.hpp"
#include "platform/foundation/DurableKeyValueFile.hpp"
#include "platform/foundation/DurableKeyValueFileOperations.hpp"
#include "tests/support/Printers.hpp"
#include "tests/support/TemporaryDirectory.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;
using corvane::testing::TemporaryDirectory;

std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

DurableKeyValueFile::Options foldingAbove(std::size_t bytes) {
  DurableKeyValueFile::Options options;
  options.compactionThresholdBytes = bytes;
  return options;
}

Date since1970(double seconds) { return Date::dateWithTimeIntervalSince1970(seconds); }

PlistValue nestedArrays(int levels) {
  PlistValue value = "core";
  for (int i = 0; i < levels; ++i) value = PlistValue::Array{value};
  return value;
}

class DurableKeyValueRestartTest : public ::testing::Test {
 protected:
  fs::path file() const { return home_.path() / "Library" / "store.plist"; }
  fs::path journal() const { return fs::path(file().string() + ".journal"); }

  PlistValue::Dictionary reopened(const fs::path& path) const {
    return DurableKeyValueFile::open(path, foldingAbove(1 << 30))->dictionary();
  }
  PlistValue::Dictionary reopened() const { return reopened(file()); }

  // What a fresh process would load from the files as they are now: a copy opened elsewhere
  // (this process's engine for file() stays as it is).
  PlistValue::Dictionary loadCopy() const {
    const fs::path copy = copies_.path() / std::to_string(copyCount_++) / "store.plist";
    fs::create_directories(copy.parent_path());
    for (const char* suffix : {"", ".journal", ".journal.1"}) {
      const fs::path from = file().string() + suffix;
      if (fs::exists(from)) fs::copy_file(from, copy.string() + suffix);
    }
    return reopened(copy);
  }

  TemporaryDirectory home_;
  TemporaryDirectory copies_;
  mutable int copyCount_ = 0;
  ScopedManualClock clock_{1700000000.0};
};

// --- restart fidelity ----------------------------------------------------------------------------

PlistValue::Dictionary extremes() {
  PlistValue::Array wide;
  for (int i = 0; i < 100000; ++i) wide.push_back(i % 3 == 0 ? PlistValue(i) : PlistValue("w"));
  return {
      {"int.min", std::numeric_limits<std::int64_t>::min()},
      {"int.max", std::numeric_limits<std::int64_t>::max()},
      {"real.max", std::numeric_limits<double>::max()},
      {"real.denormal", std::numeric_limits<double>::denorm_min()},
      {"real.-0", -0.0},
      {"real.-inf", -std::numeric_limits<double>::infinity()},
      {"date.1900", since1970(-2208988800.0)},
      {"date.2100", since1970(4102444800.0)},
      {"date.3000", since1970(32503680000.0)},
      {"date.-1.5", since1970(-1.5)},
      {"date.fraction", since1970(946684800.75)},
      {"text.nul", std::string("v\0w", 3)},
      {std::string("key\0nul", 7), "a key holding NUL"},
      {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF U+10FFFF"},
      {"text.latin", "gr\xC3\xBC\xC3\x9F"},
      {"data.10MiB", Data(std::vector<std::uint8_t>(10u << 20, 0xA5))},
      {"deep", nestedArrays(PlistValue::kMaxNestingDepth)},
      {"wide", wide},
      {"empty.array", PlistValue::Array{}},
      {"empty.dictionary", PlistValue::Dictionary{}},
      {"bool", true},
  };
}

TEST_F(DurableKeyValueRestartTest, EveryKindAtItsExtremesReadsBackEqualFromJournalAndSnapshot) {
  for (bool folded : {false, true}) {
    SCOPED_TRACE(folded ? "from the snapshot" : "from the journal");
    fs::remove_all(file().parent_path());
    PlistValue::Dictionary values = extremes();
    const auto options = foldingAbove(folded ? 1 : 1 << 30);
    {
      auto store = DurableKeyValueFile::open(file(), options);
      for (const auto& [key, value] : values) ASSERT_TRUE(store->setValue(key, value)) << key;
      EXPECT_TRUE(store->synchronize());
    }  // closing lets a pending fold finish
    if (folded) {
      // A record larger than snapshot and journal together hands the journal to a fold: once it
      // is done, the snapshot alone holds everything.
      {
        auto store = DurableKeyValueFile::open(file(), options);
        const Data filler(
            std::vector<std::uint8_t>(fs::file_size(file()) + fs::file_size(journal()), 7));
        ASSERT_TRUE(store->setValue("filler", filler));
        values["filler"] = filler;
        EXPECT_TRUE(store->synchronize());
      }
      EXPECT_EQ(fs::file_size(journal()), 0u);
    }
    EXPECT_EQ(reopened(), values);
  }
}

// Past the size at which stores used to set a whole snapshot aside (8 MiB); the benchmark goes
// to 200,000 keys.
TEST_F(DurableKeyValueRestartTest, ManyKeysInALargeSnapshotReadBackEqual) {
  PlistValue::Dictionary values;
  {
    auto store = DurableKeyValueFile::open(file());
    for (int i = 0; i < 20000; ++i) {
      const std::string key = "key-" + std::to_string(i);
      const PlistValue value =
          PlistValue::Array{i, std::string(500, static_cast<char>('a' + i % 26))};
      values[key] = value;
      ASSERT_TRUE(store->setValue(key, value));
    }
    EXPECT_TRUE(store->synchronize());
  }  // closing lets a pending fold finish
  {
    auto store = DurableKeyValueFile::open(file());
    // One record larger than both files hands the whole journal to a fold.
    const Data filler(std::vector<std::uint8_t>(fs::file_size(file()) + fs::file_size(journal())));
    ASSERT_TRUE(store->setValue("filler", filler));
    values["filler"] = filler;
    EXPECT_TRUE(store->synchronize());
  }
  EXPECT_GT(fs::file_size(file()), 8u << 20);
  EXPECT_EQ(reopened(), values);
}

TEST_F(DurableKeyValueRestartTest, ALargeJournalReplaysInOrderOverTheSnapshot) {
  // Large enough to be read beside the snapshot: sets, overwrites and removals of the
  // snapshot's keys and of its own, and a torn tail.
  PlistValue::Dictionary values;
  for (int i = 0; i < 3000; ++i) values["key-" + std::to_string(i)] = PlistValue(i);
  const Data snapshot = PlistValue(values).toBinaryPlist();
  writeBytes(file(), std::string(snapshot.bytes(), snapshot.bytes() + snapshot.size()));
  {
    auto store = DurableKeyValueFile::open(file(), foldingAbove(1 << 30));
    for (int i = 0; i < 6000; ++i) {
      const std::string key = "key-" + std::to_string((i * 7) % 4500);
      if (i % 5 == 0) {
        ASSERT_TRUE(store->removeValue(key));
        values.erase(key);
      } else {
        const PlistValue value = std::string(400, static_cast<char>('a' + i % 26));
        ASSERT_TRUE(store->setValue(key, value));
        values[key] = value;
      }
    }
  }
  const auto goodLength = fs::file_size(journal());
  ASSERT_GT(goodLength, 2u << 20);
  writeBytes(journal(), readBytes(journal()) + "KVR1\x40");
  EXPECT_EQ(reopened(), values);
  EXPECT_EQ(fs::file_size(journal()), goodLength);
}

// --- files from outside --------------------------------------------------------------------------

// A one-dictionary binary file with the given keys (ASCII or UTF-16 objects, as written) and
// integer values 1, 2, ...
std::string handMadeSnapshot(const std::vector<std::vector<std::uint8_t>>& keyObjects) {
  std::vector<std::uint8_t> bytes{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
  std::vector<std::uint8_t> offsets;
  const auto n = static_cast<std::uint8_t>(keyObjects.size());
  offsets.push_back(static_cast<std::uint8_t>(bytes.size()));
  bytes.push_back(static_cast<std::uint8_t>(0xD0 | n));
  for (std::uint8_t i = 0; i < n; ++i) bytes.push_back(1 + i);      // keys
  for (std::uint8_t i = 0; i < n; ++i) bytes.push_back(1 + n + i);  // values
  for (const auto& key : keyObjects) {
    offsets.push_back(static_cast<std::uint8_t>(bytes.size()));
    bytes.insert(bytes.end(), key.begin(), key.end());
  }
  for (std::uint8_t i = 0; i < n; ++i) {
    offsets.push_back(static_cast<std::uint8_t>(bytes.size()));
    bytes.push_back(0x10);
    bytes.push_back(1 + i);
  }
  const auto table = static_cast<std::uint8_t>(bytes.size());
  bytes.insert(bytes.end(), offsets.begin(), offsets.end());
  std::vector<std::uint8_t> trailer(32, 0);
  trailer[6] = 1;
  trailer[7] = 1;
  trailer[15] = static_cast<std::uint8_t>(offsets.size());
  trailer[31] = table;
  bytes.insert(bytes.end(), trailer.begin(), trailer.end());
  return std::string(bytes.begin(), bytes.end());
}

TEST_F(DurableKeyValueRestartTest, ForeignSnapshotsOpenAndKeepEveryKeyTheyHold) {
  // Keys with NUL (UTF-16 and ASCII) and ASCII objects with bytes above 0x7F, which read as
  // Latin-1: two such keys must stay two keys through a fold.
  writeBytes(file(), handMadeSnapshot({{0x62, 0x00, 'a', 0x00, 0x00},
                                       {0x53, 'b', 0x00, 'c'},
                                       {0x54, 'c', 'a', 'f', 0xE9},
                                       {0x54, 'c', 'a', 'f', 0xE8}}));
  const PlistValue::Dictionary expected{{std::string("a\0", 2), 1},
                                        {std::string("b\0c", 3), 2},
                                        {"caf\xC3\xA9", 3},
                                        {"caf\xC3\xA8", 4}};
  {
    auto store = DurableKeyValueFile::open(file(), foldingAbove(1));
    EXPECT_EQ(store->dictionary(), expected);
    EXPECT_TRUE(store->setValue("new", 5));  // folds: the snapshot is written anew
    EXPECT_TRUE(store->synchronize());
  }
  auto withNew = expected;
  withNew["new"] = 5;
  EXPECT_EQ(reopened(), withNew);
}

TEST_F(DurableKeyValueRestartTest, XMLSnapshotsItCannotReadOrWriteBackAreSetAside) {
  std::string deepWithComments = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>k</key>";
  for (int i = 0; i < 200000; ++i) deepWithComments += "<array><!-- </array> -->";
  const std::vector<std::pair<const char*, std::string>> cases{
      {"nesting hidden by comments", deepWithComments},
      {"nesting hidden by CDATA",
       [] {
         std::string text = "<plist><dict><key>k</key>";
         for (int i = 0; i < 200000; ++i) text += "<array><![CDATA[</array>]]>";
         return text;
       }()},
      {"NUL as a reference", "<plist><dict><key>k</key><string>a&#0;b</string></dict></plist>"},
      {"NUL as a byte", std::string("<plist><dict><key>k\0</key><true/></dict></plist>", 46)},
      // Readable perhaps, but never writable back: the store must not hold what it cannot save.
      {"text that is not UTF-8",
       "<plist><dict><key>k</key><string>a\xff\xfe b</string></dict></plist>"},
      {"a key that is not UTF-8", "<plist><dict><key>k\xc0\xaf</key><true/></dict></plist>"},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    fs::remove_all(file().parent_path());
    writeBytes(file(), text);
    {
      auto store = DurableKeyValueFile::open(file());
      EXPECT_TRUE(store->isPersistent());
      EXPECT_TRUE(store->dictionary().empty());
      EXPECT_TRUE(store->setValue("after", 1));
      EXPECT_TRUE(store->synchronize());
    }
    EXPECT_EQ(readBytes(file().string() + ".corrupt-1700000000"), text);
  }
}

// --- faults in the file layer --------------------------------------------------------------------

// Fails the calls it is told to fail, as a full or failing disk would.
class FaultyFiles : public DurableKeyValueFileOperations {
 public:
  std::atomic<int> writeError{0};       // errno for every write, 0 for none
  std::atomic<bool> shortWrite{false};  // the next write stores half its bytes, later ones fail
  std::atomic<int> syncError{0};        // errno for fsync and fdatasync

  ssize_t write(int fd, const void* bytes, std::size_t length) override {
    if (shortWrite.exchange(false)) {
      writeError = ENOSPC;
      return DurableKeyValueFileOperations::write(fd, bytes, length / 2);
    }
    if (int error = writeError.load()) {
      errno = error;
      return -1;
    }
    return DurableKeyValueFileOperations::write(fd, bytes, length);
  }
  int fdatasync(int fd) override { return syncError ? fail(syncError) : ::fdatasync(fd); }
  int fsync(int fd) override { return syncError ? fail(syncError) : ::fsync(fd); }

 private:
  static int fail(int error) {
    errno = error;
    return -1;
  }
};

struct Fault {
  const char* name;
  std::function<void(FaultyFiles&)> start;
  bool setterFails;  // a failed flush only shows at synchronize()
};
// Printed by its name, in test listings and failures.
void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }

class FileFaultTest : public DurableKeyValueRestartTest,
                      public ::testing::WithParamInterface<Fault> {};

TEST_P(FileFaultTest, AFailedWriteIsReportedAndNothingIsLost) {
  auto files = std::make_shared<FaultyFiles>();
  DurableKeyValueFile::Options options = foldingAbove(1 << 30);
  options.files = files;
  {
    auto store = DurableKeyValueFile::open(file(), options);
    ASSERT_TRUE(store->setValue("a", "saved before"));
    GetParam().start(*files);
    EXPECT_EQ(store->setValue("b", "written during the fault"), !GetParam().setterFails);
    EXPECT_FALSE(store->synchronize());
    EXPECT_EQ(store->valueForKey("b"), PlistValue("written during the fault"));
    // Whatever is on disk now still loads, with everything saved before the fault.
    EXPECT_EQ(loadCopy().count("a"), 1u);

    files->writeError = 0;
    files->syncError = 0;
    // The disk works again: the next write saves the whole state, the failed change included.
    EXPECT_TRUE(store->setValue("c", "written after"));
    EXPECT_TRUE(store->synchronize());
  }
  const PlistValue::Dictionary expected{
      {"a", "saved before"}, {"b", "written during the fault"}, {"c", "written after"}};
  EXPECT_EQ(reopened(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FileFaultTest,
    ::testing::Values(Fault{"DiskFull", [](FaultyFiles& f) { f.writeError = ENOSPC; }, true},
                      Fault{"WriteIOError", [](FaultyFiles& f) { f.writeError = EIO; }, true},
                      Fault{"ShortWriteThenFull", [](FaultyFiles& f) { f.shortWrite = true; },
                            true},
                      Fault{"FailedFlush", [](FaultyFiles& f) { f.syncError = EIO; }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The kernel's answer to a failed flush: the pages it could not write are dropped, so the file
// goes back to what its last good flush left.
class PageDroppingFiles : public DurableKeyValueFileOperations {
 public:
  std::atomic<bool> failNextFlush{false};

  int fdatasync(int fd) override {
    struct stat info {};
    ::fstat(fd, &info);
    std::unique_lock lock(mutex_);
    if (failNextFlush.exchange(false)) {
      ::ftruncate(fd, flushedSize_[info.st_ino]);
      failed_ = true;
      changed_.notify_all();
      errno = EIO;
      return -1;
    }
    flushedSize_[info.st_ino] = info.st_size;
    return ::fdatasync(fd);
  }
  bool waitForFailure() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(20), [this] { return failed_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<ino_t, off_t> flushedSize_;
  bool failed_ = false;
};

TEST_F(DurableKeyValueRestartTest, AFailedBackgroundFlushMakesTheNextWriteSaveEverything) {
  auto files = std::make_shared<PageDroppingFiles>();
  DurableKeyValueFile::Options options = foldingAbove(1 << 30);
  options.files = files;
  options.flushInterval = std::chrono::milliseconds(1);
  {
    auto store = DurableKeyValueFile::open(file(), options);
    files->failNextFlush = true;
    ASSERT_TRUE(store->setValue("a", "lost from the journal"));
    ASSERT_TRUE(files->waitForFailure());  // the background flush failed and dropped it
    EXPECT_TRUE(store->setValue("b", "written after"));
  }
  const PlistValue::Dictionary expected{{"a", "lost from the journal"}, {"b", "written after"}};
  EXPECT_EQ(reopened(), expected);
}

// Truncation fails once, as it would on a file that cannot be changed.
class FailingTruncation : public DurableKeyValueFileOperations {
 public:
  std::atomic<int> failures{1};
  int ftruncate(int fd, off_t length) override {
    if (failures.fetch_sub(1) > 0) {
      errno = EIO;
      return -1;
    }
    return ::ftruncate(fd, length);
  }
};

TEST_F(DurableKeyValueRestartTest, ATornTailThatCannotBeCutIsSetAsideNotAppendedTo) {
  {
    auto store = DurableKeyValueFile::open(file(), foldingAbove(1 << 30));
    ASSERT_TRUE(store->setValue("a", 1));
    ASSERT_TRUE(store->setValue("b", 2));
  }
  fs::resize_file(journal(), fs::file_size(journal()) - 3);  // b's record torn
  DurableKeyValueFile::Options options = foldingAbove(1 << 30);
  options.files = std::make_shared<FailingTruncation>();
  {
    auto store = DurableKeyValueFile::open(file(), options);
    EXPECT_EQ(store->dictionary(), (PlistValue::Dictionary{{"a", 1}}));
    EXPECT_TRUE(store->setValue("c", 3));
  }
  const auto setAside = [&] {
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(file().parent_path())) {
      count += entry.path().string().find(".corrupt-") != std::string::npos;
    }
    return count;
  };
  const std::size_t before = setAside();
  // The next start finds clean files: c was not written after bytes that could not be cut off.
  EXPECT_EQ(reopened(), (PlistValue::Dictionary{{"a", 1}, {"c", 3}}));
  EXPECT_EQ(setAside(), before);
}

// --- when the snapshot is written ----------------------------------------------------------------

TEST_F(DurableKeyValueRestartTest, TheJournalIsFoldedOnlyOnceItOutgrowsTheSnapshot) {
  // The big record alone outgrew the empty snapshot: closing lets its fold finish.
  ASSERT_TRUE(DurableKeyValueFile::open(file(), foldingAbove(1024))
                  ->setValue("big", Data(std::vector<std::uint8_t>(64 * 1024, 1))));
  auto store = DurableKeyValueFile::open(file(), foldingAbove(1024));
  const auto snapshot = fs::file_size(file());
  ASSERT_GT(snapshot, 64u * 1024);
  ASSERT_EQ(fs::file_size(journal()), 0u);
  // Past the threshold, still smaller than the snapshot: every record stays in the journal, so a
  // write costs its own size, not the store's.
  std::uintmax_t written = 0;
  for (int i = 0; i < 100; ++i) {
    ASSERT_TRUE(store->setValue("small-" + std::to_string(i), std::string(100, 'x')));
    const auto size = fs::file_size(journal());
    ASSERT_GT(size, written) << i;
    written = size;
  }
  EXPECT_GT(written, 1024u);
  EXPECT_LT(written, snapshot);
  EXPECT_EQ(fs::file_size(file()), snapshot);
  EXPECT_FALSE(fs::exists(file().string() + ".journal.1"));
}

TEST_F(DurableKeyValueRestartTest, AfterADamagedLoadWritesGoBackToTheJournal) {
  writeBytes(file(), "bplist00 damaged");
  auto store = DurableKeyValueFile::open(file());
  ASSERT_TRUE(fs::exists(file().string() + ".corrupt-1700000000"));
  const std::string fresh = readBytes(file());  // the readable state, written as a new snapshot
  ASSERT_TRUE(store->setValue("a", 1));
  ASSERT_TRUE(store->setValue("b", 2));
  EXPECT_GT(fs::file_size(journal()), 0u);
  EXPECT_EQ(readBytes(file()), fresh);
}

}  // namespace
}  // namespace platform
