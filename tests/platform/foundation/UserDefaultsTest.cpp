/*
 * Checks NSUserDefaults from typed reads and setters down to the file that holds its values. The
 * standard store is shared by the whole process, so the fixture drops it around each test and
 * supplies a temporary bundle whose identifier and home decide which file is opened. Tests that
 * need control over flushing or compaction skip the standard store and build NSUserDefaults
 * directly over a DurableKeyValueFile. Persistence is checked by letting go of one store and
 * opening another on the same path.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>
#include <vector>

#include "platform/foundation/DurableKeyValueFileOperations.hpp"
#include "platform/foundation/NSUserDefaults.hpp"
#include "tests/support/Printers.hpp"
#include "tests/support/TemporaryBundle.hpp"

namespace platform {
namespace {

namespace fs = std::filesystem;
using corvane::testing::TemporaryBundle;

// The bundle is a member, so it exists before SetUp runs and is destroyed only after TearDown.
// Both resets therefore happen while its home is in place, and no test starts with a store cached
// by an earlier one.
class UserDefaultsTest : public ::testing::Test {
 protected:
  void SetUp() override { NSUserDefaults::resetStandardUserDefaults(); }
  void TearDown() override { NSUserDefaults::resetStandardUserDefaults(); }

  TemporaryBundle bundle_{{{"CFBundleIdentifier", "com.example.notes"}}};
};

// One stored value with the result expected from each typed read. An empty `stored` means the key
// is absent; an empty `text` means stringForKey yields nothing, which is also the case for data
// and arrays.
struct Bridge {
  std::optional<PlistValue> stored;
  std::int64_t integer;
  double real;
  bool boolean;
  std::optional<std::string> text;
};

TEST_F(UserDefaultsTest, TypedReadsBridgeStoredValues) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  // Integer reads truncate toward zero (-2.9 gives -2) and clamp at the 64-bit limits (1e300 gives
  // kMax). Text is read by its leading number, and the two numeric reads differ on exponents:
  // "2.5e3" is 2 as an integer, because reading stops at the dot, but 2500.0 as a double. Booleans
  // also accept words, so "YES" is true although both of its numeric reads are zero.
  const std::vector<Bridge> table{
      {std::nullopt, 0, 0.0, false, std::nullopt},
      {PlistValue(42), 42, 42.0, true, "42"},
      {PlistValue(2.9), 2, 2.9, true, "2.9"},
      {PlistValue(-2.9), -2, -2.9, true, "-2.9"},
      {PlistValue(1e300), kMax, 1e300, true, "1e+300"},
      {PlistValue(true), 1, 1.0, true, "1"},
      {PlistValue(false), 0, 0.0, false, "0"},
      {PlistValue("12"), 12, 12.0, true, "12"},
      {PlistValue(" -7 apples"), -7, -7.0, true, " -7 apples"},
      {PlistValue("3.75"), 3, 3.75, true, "3.75"},
      {PlistValue("2.5e3"), 2, 2500.0, true, "2.5e3"},
      {PlistValue("YES"), 0, 0.0, true, "YES"},
      {PlistValue("true"), 0, 0.0, true, "true"},
      {PlistValue("no"), 0, 0.0, false, "no"},
      {PlistValue("0"), 0, 0.0, false, "0"},
      {PlistValue("abc"), 0, 0.0, false, "abc"},
      {PlistValue("99999999999999999999"), kMax, 1e20, true, "99999999999999999999"},
      {PlistValue("-99999999999999999999"), kMin, -1e20, true, "-99999999999999999999"},
      {PlistValue(Data{1, 2}), 0, 0.0, false, std::nullopt},
      {PlistValue(PlistValue::Array{1}), 0, 0.0, false, std::nullopt},
  };
  auto defaults = NSUserDefaults::standardUserDefaults();
  for (const auto& row : table) {
    // Every row runs the same assertions, so the trace is what tells a failing row from the
    // others.
    SCOPED_TRACE(row.stored ? row.stored->description() : "missing");
    // All rows reuse one key. The absent row comes first, while nothing is stored yet, and each
    // later row replaces the value before it.
    defaults->setObject(row.stored, "key");
    EXPECT_EQ(defaults->integerForKey("key"), row.integer);
    EXPECT_DOUBLE_EQ(defaults->doubleForKey("key"), row.real);
    EXPECT_EQ(defaults->boolForKey("key"), row.boolean);
    EXPECT_EQ(defaults->stringForKey("key"), row.text);
  }
}

TEST_F(UserDefaultsTest, SettersStoreTheirKindAndAbsentRemoves) {
  auto defaults = NSUserDefaults::standardUserDefaults();
  defaults->setInteger(-5, "int");
  defaults->setDouble(0.25, "real");
  defaults->setBool(true, "flag");
  defaults->setObject(PlistValue(311), "number");
  defaults->setData(Data{0xde, 0xad}, "bytes");
  defaults->setObject(PlistValue(PlistValue::Array{1, "x"}), "list");
  defaults->setObject(PlistValue(PlistValue::Dictionary{{"k", 1}}), "map");

  EXPECT_EQ(defaults->objectForKey("int"), PlistValue(-5));
  EXPECT_EQ(defaults->valueForKey("real"), PlistValue(0.25));
  EXPECT_EQ(defaults->objectForKey("flag"), PlistValue(true));
  EXPECT_EQ(defaults->integerForKey("number"), 311);
  EXPECT_EQ(defaults->dataForKey("bytes"), (Data{0xde, 0xad}));
  // Data, array and dictionary reads do not convert: a value of another kind reads as absent.
  EXPECT_EQ(defaults->dataForKey("number"), std::nullopt);
  EXPECT_EQ(defaults->arrayForKey("list"), (PlistValue::Array{1, "x"}));
  EXPECT_EQ(defaults->arrayForKey("map"), std::nullopt);
  EXPECT_EQ(defaults->dictionaryForKey("map"), (PlistValue::Dictionary{{"k", 1}}));
  EXPECT_EQ(defaults->dictionaryRepresentation().size(), 7u);

  // An absent value passed to a setter acts as a removal, whichever setter takes it.
  defaults->setObject(std::nullopt, "int");
  defaults->removeObjectForKey("real");
  defaults->setURL(std::nullopt, "flag");
  defaults->setData(std::nullopt, "bytes");
  defaults->removeObjectForKey("never-there");
  for (const char* key : {"int", "real", "flag", "bytes"}) {
    EXPECT_EQ(defaults->objectForKey(key), std::nullopt) << key;
  }
  // Seven keys less the four removed leaves "number", "list" and "map"; removing a key that was
  // never set changes nothing.
  EXPECT_EQ(defaults->dictionaryRepresentation().size(), 3u);
}

TEST_F(UserDefaultsTest, AValueHoldingANullIsRefusedAndTheOldOneKept) {
  auto defaults = NSUserDefaults::standardUserDefaults();
  defaults->setObject(PlistValue("before"), "key");
  // A null nested inside a container is enough to refuse the whole write, so no partial dictionary
  // replaces the old value.
  defaults->setObject(PlistValue(PlistValue::Dictionary{{"a", PlistValue::null()}}), "key");
  EXPECT_EQ(defaults->objectForKey("key"), PlistValue("before"));
  defaults->setObject(PlistValue::null(), "other");
  EXPECT_EQ(defaults->objectForKey("other"), std::nullopt);
}

TEST_F(UserDefaultsTest, AddressesAreStoredAsTheirText) {
  auto defaults = NSUserDefaults::standardUserDefaults();
  const auto web = *URL::URLWithString("https://example.com/a?b=c#d");
  defaults->setURL(web, "web");
  EXPECT_EQ(defaults->objectForKey("web"), PlistValue("https://example.com/a?b=c#d"));
  EXPECT_EQ(defaults->URLForKey("web"), web);

  const auto file = URL::fileURLWithPath("/tmp/some file.txt");
  defaults->setURL(file, "file");
  EXPECT_EQ(defaults->URLForKey("file"), file);

  defaults->setObject(PlistValue("~/notes.txt"), "tilde");
  // The tilde is expanded to the bundle's home when the text is read as a URL.
  EXPECT_EQ(defaults->URLForKey("tilde"), URL::fileURLWithPath(bundle_.homePath() + "/notes.txt"));
  defaults->setObject(PlistValue("not an address"), "bad");
  EXPECT_EQ(defaults->URLForKey("bad"), std::nullopt);
  // A number has a text form for stringForKey, but URLForKey does not go through it.
  defaults->setInteger(3, "number");
  EXPECT_EQ(defaults->URLForKey("number"), std::nullopt);
}

TEST_F(UserDefaultsTest, StandardStoreIsSharedAndPersistsUnderTheHome) {
  auto defaults = NSUserDefaults::standardUserDefaults();
  EXPECT_EQ(NSUserDefaults::standardUserDefaults(), defaults);
  EXPECT_EQ(defaults->filePath(),
            fs::path(bundle_.homePath()) / "Library/Preferences/com.example.notes.plist");
  defaults->setInteger(7, "daroravu_appLanchCount");
  defaults->setDouble(1700000000.5, "daroravu_lastReviewShown");
  defaults->setObject(PlistValue(Data{1, 2, 3}), "blob");
  const auto written = defaults->dictionaryRepresentation();
  // `written` is a copy, so it survives the store. Letting go of this pointer before the reset
  // keeps the test from holding the old store open while the next one reads the file.
  defaults.reset();

  NSUserDefaults::resetStandardUserDefaults();
  auto reopened = NSUserDefaults::standardUserDefaults();
  EXPECT_EQ(reopened->dictionaryRepresentation(), written);
  EXPECT_EQ(reopened->integerForKey("daroravu_appLanchCount"), 7);
  EXPECT_TRUE(reopened->synchronize());
  reopened.reset();

  // Another application (bundle and home) gets a store of its own.
  TemporaryBundle other(PlistValue::Dictionary{{"CFBundleIdentifier", "org.example.other"}});
  // Without this reset the call below could return the store already cached for the first bundle.
  NSUserDefaults::resetStandardUserDefaults();
  EXPECT_TRUE(NSUserDefaults::standardUserDefaults()->dictionaryRepresentation().empty());
}

TEST_F(UserDefaultsTest, DomainNamesNeverLeaveThePreferencesFolder) {
  bundle_.writeInfo({{"CFBundleIdentifier", "../../escape"}});
  const fs::path preferences = fs::path(bundle_.homePath()) / "Library/Preferences";
  // Slashes become underscores and dots stay, so "../../escape" turns into the single file name
  // ".._.._escape.plist" and cannot climb out of the folder.
  EXPECT_EQ(NSUserDefaults::standardUserDefaults()->filePath(), preferences / ".._.._escape.plist");
  EXPECT_EQ(NSUserDefaults::make("a/b")->filePath(), preferences / "a_b.plist");
  bundle_.removeInfo();
  // The file name is settled when the store is created, so the missing identifier shows, as the
  // fallback "app", only after a reset.
  NSUserDefaults::resetStandardUserDefaults();
  EXPECT_EQ(NSUserDefaults::standardUserDefaults()->filePath(), preferences / "app.plist");
}

TEST_F(UserDefaultsTest, SuitesOverOneDomainShareTheirValues) {
  auto first = NSUserDefaults::make("group.shared");
  auto second = NSUserDefaults::make("group.shared");
  first->setInteger(9, "k");
  // The second object sees the write at once, with no synchronize call between them.
  EXPECT_EQ(second->integerForKey("k"), 9);
  EXPECT_EQ(NSUserDefaults::make("group.other")->objectForKey("k"), std::nullopt);
}

// Flushes that fail as a failing disk's do.
class FailingFlushes : public DurableKeyValueFileOperations {
 public:
  // Atomic, so the test can flip it even if a flush is running on another thread.
  std::atomic<bool> failing{false};
  int fdatasync(int fd) override { return failing ? fail() : ::fdatasync(fd); }
  int fsync(int fd) override { return failing ? fail() : ::fsync(fd); }

 private:
  // Mirrors the system calls' contract: -1 as the result, with the reason in errno.
  static int fail() {
    errno = EIO;
    return -1;
  }
};

TEST_F(UserDefaultsTest, SynchronizeReportsWhetherTheChangesReachedTheDisk) {
  auto files = std::make_shared<FailingFlushes>();
  DurableKeyValueFile::Options options;
  options.files = files;
  const fs::path file = fs::path(bundle_.homePath()) / "flushes.plist";
  // Opened while flushes still work, so the only failure under test is the one switched on after
  // the write.
  auto defaults = std::make_shared<NSUserDefaults>(DurableKeyValueFile::open(file, options));
  defaults->setInteger(1, "k");
  files->failing = true;
  EXPECT_FALSE(defaults->synchronize());
  files->failing = false;
  // A failed flush does not lose the change or spoil the store; a later attempt can still succeed.
  EXPECT_TRUE(defaults->synchronize());

  // A store whose folder cannot be made keeps its values in memory only: nothing is on disk.
  const fs::path blocked = fs::path(bundle_.homePath()) / "a-file";
  { std::ofstream(blocked) << "not a folder"; }
  // The parent path is a regular file, so no folder can be created there. Opening still yields a
  // usable store, and synchronize is what reveals that nothing is saved.
  auto inMemory = std::make_shared<NSUserDefaults>(DurableKeyValueFile::open(blocked / "s.plist"));
  inMemory->setInteger(1, "k");
  EXPECT_EQ(inMemory->integerForKey("k"), 1);
  EXPECT_FALSE(inMemory->synchronize());
}

// Threads write their own keys and read everyone's while compactions run underneath.
TEST(UserDefaultsConcurrency, ManyThreadsWriteAndReadAtOnce) {
  TemporaryBundle bundle;
  const fs::path file = fs::path(bundle.homePath()) / "threads.plist";
  constexpr int kThreads = 8;
  constexpr std::int64_t kWrites = 150;
  {
    DurableKeyValueFile::Options options;
    // Kept low so that compaction happens during the 1200 writes (8 threads of 150) instead of
    // after them.
    options.compactionThresholdBytes = 2048;
    auto defaults = std::make_shared<NSUserDefaults>(DurableKeyValueFile::open(file, options));
    std::vector<std::thread> threads;
    // One slot per thread, sized before any thread starts, so the counters need no lock; they are
    // read only after the joins.
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
      // `t` is captured by value because the loop goes on changing it. The rest is captured by
      // reference, which holds because the threads are joined before this block ends.
      threads.emplace_back([&, t] {
        const std::string own = "thread-" + std::to_string(t);
        const std::string neighbour = "thread-" + std::to_string((t + 1) % kThreads);
        std::int64_t lastSeen = 0;
        for (std::int64_t i = 1; i <= kWrites; ++i) {
          defaults->setInteger(i, own);
          // Each key has a single writer, so a thread must read back exactly what it has just
          // stored.
          if (defaults->integerForKey(own) != i) ++failures[t];
          // A neighbour that has not written yet reads as 0, which matches the starting
          // `lastSeen`.
          const std::int64_t seen = defaults->integerForKey(neighbour);
          if (seen < lastSeen) ++failures[t];  // a value never goes back in time
          lastSeen = seen;
          if (i % 50 == 0) defaults->dictionaryRepresentation();
        }
      });
    }
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
  }
  // The block above has released its store, so these values come from the file; each key must hold
  // its last write, 150.
  auto reopened = std::make_shared<NSUserDefaults>(DurableKeyValueFile::open(file));
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(reopened->integerForKey("thread-" + std::to_string(t)), kWrites);
  }
}

}  // namespace
}  // namespace platform
