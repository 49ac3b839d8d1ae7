// Cost of one durable write to the key-value store as the store grows: a set appends one journal
// record and flushes it, and only now and then folds the journal into a new snapshot, so the time
// per set should stay nearly flat from 10 to 10,000 stored keys (compaction amortised over the
// writes between snapshots). Reads are memory reads and are measured alongside.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/foundation/DurableKeyValueFile.hpp"

namespace {

namespace fs = std::filesystem;

// A fresh store with `keys` entries of about 100 bytes, in its own temporary folder.
struct Fixture {
  explicit Fixture(std::int64_t keys) {
    std::string pattern = (fs::temp_directory_path() / "kv-bench-XXXXXX").string();
    directory = ::mkdtemp(pattern.data());
    store = platform::DurableKeyValueFile::open(directory / "bench.plist");
    for (std::int64_t i = 0; i < keys; ++i) {
      store->setValue("key-" + std::to_string(i), platform::PlistValue(std::string(100, 'x')));
    }
  }
  ~Fixture() {
    store.reset();
    fs::remove_all(directory);
  }
  fs::path directory;
  std::shared_ptr<platform::DurableKeyValueFile> store;
};

void BM_SetInteger(benchmark::State& state) {
  Fixture fixture(state.range(0));
  std::int64_t n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fixture.store->setValue("counter", platform::PlistValue(++n)));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetInteger)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_Read(benchmark::State& state) {
  Fixture fixture(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(fixture.store->valueForKey("key-7"));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Read)->Arg(10)->Arg(10000)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
