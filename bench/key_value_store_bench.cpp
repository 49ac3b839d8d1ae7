// The key-value store against SQLite in WAL mode with synchronous=NORMAL, which gives the same
// guarantee (a committed change survives a crash of the process, a power loss may take the last
// ones), in the same run:
//   writes      one set of a small value into a store of 1,000 and 100,000 keys (goal: at least
//               3x SQLite's writes per second);
//   reads       one read of a small value (goal: 100 ns or less);
//   open        loading a store of 1,000, 100,000 and 1,000,000 keys (goal: 1,000,000 in 300 ms);
//   memory      the process's peak and kept memory while opening 1,000,000 keys of 100-byte values
//               (goal: at most 1.5x the snapshot's size);
//   encoding    writing a snapshot, per key, at 10,000 and 160,000 keys (flat when linear);
//   fold        the background fold's cost per key at 10,000 and 100,000 keys (flat when linear);
//   growth      the longest single write while a store grows to 200,000 keys (no write waits for
//               a fold);
//   sync        the longest single write while another thread calls synchronize() during a fold,
//               at 100,000 and 1,000,000 keys (no writer waits for the fold);
//   engine      the review engine's first instance() over an empty store (goal: 1 ms).

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "Corvane/review/Daroravu.hpp"
#include "platform/foundation/BinaryPropertyList.hpp"
#include "platform/foundation/DurableKeyValueFile.hpp"
#include "platform/foundation/NSBundle.hpp"
#include "platform/foundation/NSPathUtilities.hpp"
#include "platform/foundation/NSUserDefaults.hpp"

namespace {

namespace fs = std::filesystem;
using platform::Data;
using platform::DurableKeyValueFile;
using platform::PlistValue;

struct TemporaryFolder {
  TemporaryFolder() {
    std::string pattern = (fs::temp_directory_path() / "kv-bench-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~TemporaryFolder() { fs::remove_all(path); }
  fs::path path;
};

std::string keyFor(std::int64_t i) { return "key-" + std::to_string(i); }
PlistValue smallValue(std::int64_t i) { return PlistValue::Array{i, std::string(40, 'x')}; }

// A store holding `keys` small values, flushed and folded.
std::shared_ptr<DurableKeyValueFile> filledStore(const fs::path& file, std::int64_t keys) {
  auto store = DurableKeyValueFile::open(file);
  for (std::int64_t i = 0; i < keys; ++i) store->setValue(keyFor(i), smallValue(i));
  store->synchronize();
  return store;
}

// A value larger than the store's files: setting it hands the journal to a fold.
Data foldingValue(const fs::path& file) {
  return Data(std::vector<std::uint8_t>(fs::file_size(file) + 1));
}

// Reports the time of an iteration per key of `range(0)` keys, in seconds (printed with an SI
// prefix: "1.2u" is 1.2 microseconds).
void reportPerKey(benchmark::State& state) {
  state.counters["per_key"] = benchmark::Counter(
      static_cast<double>(state.range(0)),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_StoreSet(benchmark::State& state) {
  TemporaryFolder folder;
  auto store = filledStore(folder.path / "bench.plist", state.range(0));
  std::int64_t n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store->setValue(keyFor(n % state.range(0)), smallValue(n)));
    ++n;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StoreSet)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

struct SQLiteStore {
  explicit SQLiteStore(const fs::path& file) {
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) throw std::runtime_error("sqlite open");
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=NORMAL");
    exec("CREATE TABLE IF NOT EXISTS kv (k TEXT PRIMARY KEY, v BLOB) WITHOUT ROWID");
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv (k, v) VALUES (?, ?)", -1, &insert, nullptr);
  }
  ~SQLiteStore() {
    sqlite3_finalize(insert);
    sqlite3_close(db);
  }
  void exec(const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
  // One change, committed on its own as each store write is.
  bool set(const std::string& key, const Data& value) {
    sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(insert, 2, value.bytes(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    const bool ok = sqlite3_step(insert) == SQLITE_DONE;
    sqlite3_reset(insert);
    return ok;
  }
  sqlite3* db = nullptr;
  sqlite3_stmt* insert = nullptr;
};

void BM_SQLiteSet(benchmark::State& state) {
  TemporaryFolder folder;
  SQLiteStore sqlite(folder.path / "bench.sqlite");
  sqlite.exec("BEGIN");
  for (std::int64_t i = 0; i < state.range(0); ++i) {
    sqlite.set(keyFor(i), smallValue(i).toBinaryPlist());
  }
  sqlite.exec("COMMIT");
  std::int64_t n = 0;
  for (auto _ : state) {
    // The value encoded as the store encodes it, so both do the same work per write.
    benchmark::DoNotOptimize(sqlite.set(keyFor(n % state.range(0)), smallValue(n).toBinaryPlist()));
    ++n;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SQLiteSet)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_StoreRead(benchmark::State& state) {
  TemporaryFolder folder;
  auto store = filledStore(folder.path / "bench.plist", state.range(0));
  store->setValue("small", PlistValue(7));
  for (auto _ : state) benchmark::DoNotOptimize(store->valueForKey("small"));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StoreRead)->Arg(1000)->Arg(100000)->Unit(benchmark::kNanosecond);

void BM_StoreOpen(benchmark::State& state) {
  TemporaryFolder folder;
  const fs::path file = folder.path / "bench.plist";
  filledStore(file, state.range(0)).reset();
  for (auto _ : state) {
    auto store = DurableKeyValueFile::open(file);
    benchmark::DoNotOptimize(store.get());
    state.PauseTiming();
    store.reset();  // closing joins the background thread: not part of the open
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StoreOpen)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A field of a /proc/self file, in bytes.
double memoryFigure(const std::string& field, const char* file = "/proc/self/status") {
  std::ifstream status(file);
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) * 1024;
  }
  return 0;
}

// Opens 1,000,000 keys of 100-byte values and reports the memory the process peaked at and kept,
// beside the snapshot's size.
void BM_StoreOpenMemory(benchmark::State& state) {
  TemporaryFolder folder;
  const fs::path file = folder.path / "bench.plist";
  // Written by a child process, so that nothing the writing needed stays in this one's memory.
  const pid_t child = ::fork();
  if (child == 0) {
    PlistValue::Dictionary values;
    for (std::int64_t i = 0; i < state.range(0); ++i) {
      values[keyFor(i)] = Data(std::vector<std::uint8_t>(100, static_cast<std::uint8_t>(i)));
    }
    const Data bytes = PlistValue(values).toBinaryPlist();
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.bytes()),
               static_cast<std::streamsize>(bytes.size()));
    ::_exit(0);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0 || !fs::exists(file)) {
    state.SkipWithError("the snapshot could not be written");
    return;
  }
  const double snapshotMegabytes = static_cast<double>(fs::file_size(file)) / 1e6;
  for (auto _ : state) {
    // Resident memory counted page by page (the status file's counters lag behind).
    const double before = memoryFigure("Rss", "/proc/self/smaps_rollup");
    std::ofstream("/proc/self/clear_refs") << "5";  // restarts the peak from here
    auto store = DurableKeyValueFile::open(file);
    benchmark::DoNotOptimize(store.get());
    state.counters["peak_MB"] = (memoryFigure("VmHWM") - before) / 1e6;
    state.counters["kept_MB"] = (memoryFigure("Rss", "/proc/self/smaps_rollup") - before) / 1e6;
    state.counters["snapshot_MB"] = snapshotMegabytes;
    state.PauseTiming();
    state.counters["keys"] = static_cast<double>(store->dictionary().size());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StoreOpenMemory)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Writing a whole snapshot of N keys, per key.
void BM_SnapshotEncodingPerKey(benchmark::State& state) {
  PlistValue::Dictionary values;
  for (std::int64_t i = 0; i < state.range(0); ++i) values[keyFor(i)] = smallValue(i);
  const PlistValue snapshot(values);
  for (auto _ : state) benchmark::DoNotOptimize(platform::BinaryPropertyList::encode(snapshot));
  reportPerKey(state);
}
BENCHMARK(BM_SnapshotEncodingPerKey)->Arg(10000)->Arg(160000)->Unit(benchmark::kMillisecond);

// The longest of a series of writes, and what it was made of: how often the thread was switched
// out (the machine being busy), slept (waiting on a lock or in the kernel) and took page faults
// meanwhile. The longest write with none of these is reported on its own.
struct WriteStalls {
  template <typename Write>
  void time(const Write& write) {
    rusage before{};
    ::getrusage(RUSAGE_THREAD, &before);
    const auto start = std::chrono::steady_clock::now();
    write();
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    rusage after{};
    ::getrusage(RUSAGE_THREAD, &after);
    const long switchedOut = after.ru_nivcsw - before.ru_nivcsw;
    const long slept = after.ru_nvcsw - before.ru_nvcsw;
    const long faults = after.ru_minflt - before.ru_minflt + after.ru_majflt - before.ru_majflt;
    if (took.count() > longest) {
      longest = took.count();
      longestSwitchedOut = static_cast<double>(switchedOut);
      longestFaults = static_cast<double>(faults);
      longestSlept = static_cast<double>(slept);
    }
    if (switchedOut == 0 && slept == 0 && faults == 0)
      longestUndisturbed = std::max(longestUndisturbed, took.count());
  }
  void report(benchmark::State& state) const {
    state.counters["longest_write_us"] = longest;
    state.counters["longest_switched_out"] = longestSwitchedOut;
    state.counters["longest_faults"] = longestFaults;
    state.counters["longest_slept"] = longestSlept;
    state.counters["longest_undisturbed_us"] = longestUndisturbed;
  }
  double longest = 0;
  double longestSwitchedOut = 0;
  double longestFaults = 0;
  double longestSlept = 0;
  double longestUndisturbed = 0;
};

// While a fold of N keys runs, another thread calls synchronize() over and over; the longest of
// the writes made meanwhile.
void BM_WriteWhileSynchronizeDuringFold(benchmark::State& state) {
  TemporaryFolder folder;
  const fs::path file = folder.path / "bench.plist";
  auto store = filledStore(file, state.range(0));
  const fs::path rotated = file.string() + ".journal.1";
  for (auto _ : state) {
    state.PauseTiming();
    const Data filler = foldingValue(file);
    state.ResumeTiming();
    store->setValue("filler", filler);  // hands the journal to a fold
    std::atomic<bool> folding{true};
    std::thread other([&] {
      while (folding) store->synchronize();
    });
    WriteStalls stalls;
    std::int64_t writes = 0;
    while (fs::exists(rotated) && writes < 2'000'000) {
      stalls.time([&] { store->setValue(keyFor(writes % state.range(0)), smallValue(writes)); });
      ++writes;
    }
    folding = false;
    other.join();
    stalls.report(state);
    state.counters["writes_during_fold"] = static_cast<double>(writes);
  }
}
BENCHMARK(BM_WriteWhileSynchronizeDuringFold)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// The review engine's first instance() in a process, over an empty store with a stored App Store
// identifier (so that no lookup goes to the network).
void BM_EngineFirstAccess(benchmark::State& state) {
  TemporaryFolder home;
  TemporaryFolder bundle;
  std::ofstream(bundle.path / "Info.plist")
      << PlistValue(PlistValue::Dictionary{{"CFBundleIdentifier", "com.example.bench"}})
             .toXMLPlist();
  platform::setHomeDirectory(home.path.string());
  platform::NSBundle::setMainBundlePath(bundle.path.string());
  {
    auto defaults = DurableKeyValueFile::open(home.path / "Library" / "Preferences" /
                                              "com.example.bench.plist");
    defaults->setValue(corvane::Daroravu::kAppStoreIdKey, PlistValue(123456789));
  }
  platform::NSUserDefaults::resetStandardUserDefaults();
  for (auto _ : state) benchmark::DoNotOptimize(corvane::Daroravu::instance().get());
  platform::NSUserDefaults::resetStandardUserDefaults();
  platform::NSBundle::setMainBundlePath("");
  platform::setHomeDirectory("");
}
BENCHMARK(BM_EngineFirstAccess)->Unit(benchmark::kMicrosecond)->Iterations(1);

// One fold of a store of N keys: a record as large as the files hands the journal to the fold,
// and synchronize() waits for it. Reported per key.
void BM_FoldPerKey(benchmark::State& state) {
  TemporaryFolder folder;
  const fs::path file = folder.path / "bench.plist";
  auto store = filledStore(file, state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    const Data filler = foldingValue(file);
    state.ResumeTiming();
    store->setValue("filler", filler);
    store->synchronize();
  }
  reportPerKey(state);
}
BENCHMARK(BM_FoldPerKey)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();  // the fold runs on the store's own thread

// Grows a store to 200,000 keys and reports the longest single write.
void BM_GrowthLongestWrite(benchmark::State& state) {
  for (auto _ : state) {
    TemporaryFolder folder;
    auto store = DurableKeyValueFile::open(folder.path / "bench.plist");
    WriteStalls stalls;
    for (std::int64_t i = 0; i < 200000; ++i) {
      stalls.time([&] { store->setValue(keyFor(i), smallValue(i)); });
    }
    stalls.report(state);
    store->synchronize();
  }
}
BENCHMARK(BM_GrowthLongestWrite)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
