#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/foundation/Clock.hpp"
#include "platform/foundation/DurableKeyValueFile.hpp"
#include "tests/support/Printers.hpp"
#include "tests/support/TemporaryDirectory.hpp"

extern char** environ;

namespace platform {
namespace {

namespace fs = std::filesystem;
using corvane::testing::TemporaryDirectory;

std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<fs::path> setAsideFiles(const fs::path& directory) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(directory)) {
    if (entry.path().filename().string().find(".corrupt-") != std::string::npos) {
      found.push_back(entry.path());
    }
  }
  return found;
}

DurableKeyValueFile::Options foldingAbove(std::size_t bytes) {
  DurableKeyValueFile::Options options;
  options.compactionThresholdBytes = bytes;
  return options;
}

// Large enough that nothing in these tests folds unless it asks to.
const DurableKeyValueFile::Options kJournalOnly = foldingAbove(1 << 30);

class DurableKeyValueStoreTest : public ::testing::Test {
 protected:
  fs::path file() const { return home_.path() / "Library" / "store.plist"; }
  fs::path journal() const { return fs::path(file().string() + ".journal"); }

  // Writes a, b and c (each its own journal record) and returns the journal's length after each.
  std::vector<std::uintmax_t> writeThreeRecords() {
    auto store = DurableKeyValueFile::open(file(), kJournalOnly);
    std::vector<std::uintmax_t> lengths;
    for (const char* key : {"a", "b", "c"}) {
      EXPECT_TRUE(store->setValue(key, PlistValue(std::string(key) + "-value")));
      lengths.push_back(fs::file_size(journal()));
    }
    return lengths;
  }

  PlistValue::Dictionary reopened() const {
    return DurableKeyValueFile::open(file(), kJournalOnly)->dictionary();
  }

  TemporaryDirectory home_;
  ScopedManualClock clock_{1700000000.0};
};

PlistValue::Dictionary valuesFor(std::initializer_list<const char*> keys) {
  PlistValue::Dictionary values;
  for (const char* key : keys) values[key] = PlistValue(std::string(key) + "-value");
  return values;
}

TEST_F(DurableKeyValueStoreTest, ChangesSurviveReopeningThroughJournalAndCompaction) {
  PlistValue::Dictionary expected;
  {
    auto store = DurableKeyValueFile::open(file(), foldingAbove(512));
    for (int i = 0; i < 200; ++i) {
      const std::string key = "key-" + std::to_string(i % 23);
      if (i % 7 == 3) {
        EXPECT_TRUE(store->removeValue(key));
        expected.erase(key);
      } else {
        const PlistValue value = PlistValue::Array{i, Data{1, 2, 3}, "text"};
        EXPECT_TRUE(store->setValue(key, value));
        expected[key] = value;
      }
    }
    EXPECT_EQ(store->dictionary(), expected);
    // Another open of the same file in this process shares the live engine.
    EXPECT_EQ(DurableKeyValueFile::open(file()), store);
    EXPECT_TRUE(store->synchronize());
  }  // closing lets a pending fold finish
  // The journal was folded into a snapshot on the way.
  EXPECT_FALSE(
      PlistValue::fromPlistBytes(Data::fromString(readBytes(file())))->asDictionary()->empty());
  EXPECT_FALSE(fs::exists(file().string() + ".journal.1"));
  EXPECT_EQ(reopened(), expected);
}

PlistValue nestedArrays(int levels) {
  PlistValue value = "core";
  for (int i = 0; i < levels; ++i) value = PlistValue::Array{value};
  return value;
}

TEST_F(DurableKeyValueStoreTest, RefusesWhatWouldComeBackAlteredOrUnderAnotherKey) {
  const std::string bad("k\xff", 2);
  const std::vector<std::pair<std::string, PlistValue>> refused{
      {bad, PlistValue("v")},                        // a key that is not UTF-8
      {"k", PlistValue("x\xff\xfey")},               // not UTF-8
      {"k", PlistValue("\xc0\xaf")},                 // overlong '/'
      {"k", PlistValue("\xed\xa0\x80")},             // a surrogate
      {"k", PlistValue::Array{"fine", "\xe2\x82"}},  // cut short, inside an array
      {"k", PlistValue::Dictionary{{"\xff", 1}}},    // as a dictionary key
      {"k", PlistValue::null()},                     // property lists have no null
      {"k", PlistValue::Dictionary{{"a", PlistValue::Array{1, PlistValue::null()}}}},
      {"k", nestedArrays(PlistValue::kMaxNestingDepth + 1)},  // deeper than any file may nest
  };
  {
    auto store = DurableKeyValueFile::open(file(), kJournalOnly);
    ASSERT_TRUE(store->setValue("k", PlistValue("kept")));
    for (const auto& [key, value] : refused) {
      EXPECT_FALSE(store->setValue(key, value)) << value.description();
    }
    EXPECT_FALSE(store->removeValue(bad));
  }
  EXPECT_EQ(reopened(), (PlistValue::Dictionary{{"k", PlistValue("kept")}}));
}

struct JournalDamage {
  const char* name;
  // Damages the journal, given the lengths after each of the three records.
  std::function<void(const fs::path&, const std::vector<std::uintmax_t>&)> damage;
  PlistValue::Dictionary survivors;
  bool setAside;
};
// Printed by its name, in test listings and failures.
void PrintTo(const JournalDamage& damage, std::ostream* out) { *out << damage.name; }

class JournalDamageTest : public DurableKeyValueStoreTest,
                          public ::testing::WithParamInterface<JournalDamage> {};

TEST_P(JournalDamageTest, LoadsWhatIsReadableAndKeepsWorking) {
  const auto lengths = writeThreeRecords();
  GetParam().damage(journal(), lengths);
  const std::string damaged = readBytes(journal());

  EXPECT_EQ(reopened(), GetParam().survivors);
  const auto aside = setAsideFiles(file().parent_path());
  if (GetParam().setAside) {
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(aside[0].filename(), "store.plist.journal.corrupt-1700000000");
    EXPECT_EQ(readBytes(aside[0]), damaged);  // kept exactly as found
  } else {
    EXPECT_TRUE(aside.empty());
  }

  // Later writes land after the good records and load again, with nothing more set aside.
  EXPECT_TRUE(DurableKeyValueFile::open(file(), kJournalOnly)->setValue("d", "d-value"));
  auto expected = GetParam().survivors;
  expected["d"] = "d-value";
  EXPECT_EQ(reopened(), expected);
  EXPECT_EQ(setAsideFiles(file().parent_path()).size(), aside.size());
}

void truncateTo(const fs::path& path, std::uintmax_t length) { fs::resize_file(path, length); }

void flipByte(const fs::path& path, std::uintmax_t offset) {
  std::string bytes = readBytes(path);
  bytes[offset] = static_cast<char>(bytes[offset] ^ 0x5A);
  writeBytes(path, bytes);
}

void appendBytes(const fs::path& path, const std::string& bytes) {
  writeBytes(path, readBytes(path) + bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Journal, JournalDamageTest,
    ::testing::Values(
        JournalDamage{"TornLastRecord",
                      [](auto& path, auto& lengths) { truncateTo(path, lengths[2] - 5); },
                      valuesFor({"a", "b"}), false},
        JournalDamage{"TornRecordHeader",
                      [](auto& path, auto& lengths) { truncateTo(path, lengths[1] + 6); },
                      valuesFor({"a", "b"}), false},
        JournalDamage{"ChecksumFailsInLastRecord",
                      [](auto& path, auto& lengths) { flipByte(path, lengths[2] - 1); },
                      valuesFor({"a", "b"}), false},
        JournalDamage{"ZeroFilledTail",
                      [](auto& path, auto&) { appendBytes(path, std::string(300, '\0')); },
                      valuesFor({"a", "b", "c"}), false},
        // Damage before the end: the file is kept aside whole, and every intact record loads,
        // those after the damage included.
        JournalDamage{"DamagedMiddleRecord",
                      [](auto& path, auto& lengths) { flipByte(path, lengths[0] + 14); },
                      valuesFor({"a", "c"}), true},
        JournalDamage{"DamagedLengthInTheMiddle",
                      [](auto& path, auto& lengths) { flipByte(path, lengths[0] + 7); },
                      valuesFor({"a", "c"}), true},
        JournalDamage{"ZerosBeforeARecord",
                      [](auto& path, auto& lengths) {
                        const std::string bytes = readBytes(path);
                        writeBytes(path, bytes.substr(0, lengths[1]) + std::string(40, '\0') +
                                             bytes.substr(lengths[1]));
                      },
                      valuesFor({"a", "b", "c"}), true},
        JournalDamage{"ForeignBytesAtEnd", [](auto& path, auto&) { appendBytes(path, "hello"); },
                      valuesFor({"a", "b", "c"}), true},
        // Zeros are a torn tail only when nothing but zeros follows, however long the run.
        JournalDamage{"ForeignBytesAfterZeros",
                      [](auto& path, auto&) { appendBytes(path, std::string(40, '\0') + "hello"); },
                      valuesFor({"a", "b", "c"}), true}),
    [](const auto& info) { return std::string(info.param.name); });

struct SnapshotDamage {
  const char* name;
  std::function<void(const fs::path&)> damage;
};
void PrintTo(const SnapshotDamage& damage, std::ostream* out) { *out << damage.name; }

class SnapshotDamageTest : public DurableKeyValueStoreTest,
                           public ::testing::WithParamInterface<SnapshotDamage> {};

TEST_P(SnapshotDamageTest, IsSetAsideAndJournalStillApplies) {
  {
    auto store = DurableKeyValueFile::open(file(), kJournalOnly);
    store->setValue("a", "a-value");
  }
  GetParam().damage(file());
  const bool wasDirectory = fs::is_directory(file());
  const std::string damaged = wasDirectory ? "" : readBytes(file());

  {
    auto store = DurableKeyValueFile::open(file(), kJournalOnly);
    EXPECT_TRUE(store->isPersistent());
    EXPECT_EQ(store->dictionary(), valuesFor({"a"}));
  }
  const fs::path aside = file().string() + ".corrupt-1700000000";
  ASSERT_TRUE(fs::exists(aside));
  EXPECT_EQ(fs::is_directory(aside), wasDirectory);
  if (!wasDirectory) {
    EXPECT_EQ(readBytes(aside), damaged);
  }

  // The readable state was written as a new, valid snapshot; the next load is clean.
  clock_.clock().advance(60);
  EXPECT_EQ(reopened(), valuesFor({"a"}));
  EXPECT_EQ(setAsideFiles(file().parent_path()).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Snapshot, SnapshotDamageTest,
    ::testing::Values(
        SnapshotDamage{"NotAPropertyList",
                       [](auto& path) { writeBytes(path, "bplist00 but not really"); }},
        SnapshotDamage{
            "NotADictionary",
            [](auto& path) {
              writeBytes(path, PlistValue(PlistValue::Array{1, 2}).toBinaryPlist().toString());
            }},
        SnapshotDamage{"EmptyFile", [](auto& path) { writeBytes(path, ""); }},
        SnapshotDamage{"UnreadableDirectory",
                       [](auto& path) {
                         fs::remove(path);
                         fs::create_directory(path);
                       }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DurableKeyValueStoreTest, SetsAsideUnderANewNameWhenOneIsTaken) {
  fs::create_directories(file().parent_path());
  writeBytes(file(), "first damage");
  reopened();
  writeBytes(file(), "second damage");
  reopened();  // same clock reading: the second copy must not replace the first
  EXPECT_EQ(readBytes(file().string() + ".corrupt-1700000000"), "first damage");
  EXPECT_EQ(readBytes(file().string() + ".corrupt-1700000000-1"), "second damage");
}

TEST_F(DurableKeyValueStoreTest, FallsBackToMemoryWhenTheFolderCannotBeMade) {
  writeBytes(home_.path() / "Library", "a file where the folder should be");
  auto store = DurableKeyValueFile::open(file(), kJournalOnly);
  EXPECT_FALSE(store->isPersistent());
  EXPECT_FALSE(store->setValue("a", 1));
  EXPECT_EQ(store->valueForKey("a"), PlistValue(1));
  EXPECT_EQ(readBytes(home_.path() / "Library"), "a file where the folder should be");
}

TEST(DurableKeyValueFileName, KeepsNamesInsideTheirFolder) {
  EXPECT_EQ(DurableKeyValueFile::safeFileName("com.example.Notes-2_b"), "com.example.Notes-2_b");
  EXPECT_EQ(DurableKeyValueFile::safeFileName("../../etc/passwd"), ".._.._etc_passwd");
  EXPECT_EQ(DurableKeyValueFile::safeFileName("caf\xc3\xa9 x"), "caf___x");
  EXPECT_EQ(DurableKeyValueFile::safeFileName(""), "_");
}

// --- crash test: a child process writing as fast as it can is killed at random moments ----------

constexpr const char* kCrashDirEnv = "CORVANE_KV_CRASH_DIR";
constexpr int kAckFd = 3;
constexpr int kSlots = 16;
// Small, so that kills land in compactions as well as in journal appends.
const DurableKeyValueFile::Options kCrashOptions = foldingAbove(4096);

std::string slotKey(std::int64_t n) { return "slot-" + std::to_string(n % kSlots); }

// Values of varying size, so that records and snapshots differ in length from write to write.
std::size_t paddingFor(std::int64_t n) { return static_cast<std::size_t>((n * 37) % 3000); }

PlistValue slotValue(std::int64_t n) {
  return PlistValue::Array{
      PlistValue(static_cast<long long>(n)),
      Data(std::vector<std::uint8_t>(paddingFor(n), static_cast<std::uint8_t>(n)))};
}

std::int64_t highestStored(const DurableKeyValueFile& store) {
  std::int64_t highest = -1;
  for (const auto& [key, value] : store.dictionary()) {
    highest = std::max(highest, *value.asArray()->at(0).asInteger());
  }
  return highest;
}

// The child: continues the sequence from what is stored and reports each write once setValue has
// returned. Exits with 3 if a write reports it is not durable.
[[noreturn]] void runCrashChild(const fs::path& file) {
  auto store = DurableKeyValueFile::open(file, kCrashOptions);
  for (std::int64_t n = highestStored(*store) + 1;; ++n) {
    if (!store->setValue(slotKey(n), slotValue(n))) ::_exit(3);
    if (::write(kAckFd, &n, sizeof n) != sizeof n) ::_exit(4);
  }
}

pid_t spawnCrashChild(const fs::path& directory, int& ackReadFd) {
  int fds[2];
  EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], kAckFd);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=DurableKeyValueStoreCrash.*";
  std::vector<char*> argv{const_cast<char*>(self.c_str()), filter.data(), nullptr};
  std::vector<std::string> env{std::string(kCrashDirEnv) + "=" + directory.string()};
  std::vector<char*> envp{env[0].data()};
  for (char** e = environ; *e; ++e) envp.push_back(*e);
  envp.push_back(nullptr);
  pid_t pid = -1;
  EXPECT_EQ(posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  ackReadFd = fds[0];
  return pid;
}

// Reads acknowledgements until `wanted` more have arrived or the pipe closes; false at the end.
bool readAcks(int fd, std::size_t wanted, std::vector<std::int64_t>& acks) {
  const std::size_t target = wanted > SIZE_MAX - acks.size() ? SIZE_MAX : acks.size() + wanted;
  while (acks.size() < target) {
    std::int64_t n = 0;
    std::size_t got = 0;
    while (got < sizeof n) {
      const ssize_t r = ::read(fd, reinterpret_cast<char*>(&n) + got, sizeof n - got);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) return false;
      got += static_cast<std::size_t>(r);
    }
    acks.push_back(n);
  }
  return true;
}

// Busy-waits for a number of steps: a delay bounded by a count, not by the clock.
void spin(std::uint32_t steps) {
  volatile std::uint32_t counter = 0;
  while (counter < steps) counter = counter + 1;
}

TEST(DurableKeyValueStoreCrash, EveryAcknowledgedWriteSurvivesSigkill) {
  if (const char* directory = std::getenv(kCrashDirEnv)) {
    runCrashChild(fs::path(directory) / "crash.plist");
  }
  TemporaryDirectory home;
  const fs::path file = home.path() / "crash.plist";
  std::mt19937 random(20240611);
  std::vector<std::int64_t> latestAck(kSlots, -1);
  std::int64_t highestAck = -1;

  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int ackFd = -1;
    const pid_t child = spawnCrashChild(home.path(), ackFd);
    ASSERT_GT(child, 0);
    std::vector<std::int64_t> acks;
    // Some rounds kill the child while it starts and loads; most once it is writing.
    const std::size_t killAfter = random() % 4 == 0 ? 0 : 1 + random() % 40;
    readAcks(ackFd, killAfter, acks);
    spin(random() % 4'000'000);  // so the kill lands anywhere in the writes that follow
    ::kill(child, SIGKILL);
    readAcks(ackFd, SIZE_MAX, acks);  // whatever it reported before it died also counts
    ::close(ackFd);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

    for (std::int64_t n : acks) {
      latestAck[n % kSlots] = n;
      highestAck = std::max(highestAck, n);
    }
    auto store = DurableKeyValueFile::open(file, kCrashOptions);
    ASSERT_TRUE(store->isPersistent());
    for (int slot = 0; slot < kSlots; ++slot) {
      const auto value = store->valueForKey("slot-" + std::to_string(slot));
      if (latestAck[slot] < 0) continue;
      ASSERT_TRUE(value.has_value()) << "slot " << slot;
      const std::int64_t n = *value->asArray()->at(0).asInteger();
      // At least the acknowledged write; at most the one write in flight when the kill came.
      ASSERT_GE(n, latestAck[slot]);
      ASSERT_LE(n, highestAck + 1);
      ASSERT_EQ(n % kSlots, slot);
      ASSERT_EQ(*value, slotValue(n));
    }
    ASSERT_TRUE(setAsideFiles(home.path()).empty()) << "a crash left a file that failed to load";
  }
  EXPECT_GT(highestAck, 1000);  // the rounds did write a lot between them
}

}  // namespace
}  // namespace platform
