// The property-list codecs on a store-shaped value (one dictionary of N keys, mostly small values),
// reported per key so that linear cost shows as a flat line:
//   encode      the binary writer, as a store's snapshot is written, at 10,000 to 640,000 keys,
//               beside a walk over the same value that writes nothing;
//   decode      the binary reader, as a snapshot is loaded;
//   xml         the XML writer and reader, at 10,000 keys.
// The dictionary is built in a shuffled order, as a store builds its snapshot from its hash
// tables, so its nodes lie in memory in no particular order.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/foundation/BinaryPropertyList.hpp"
#include "platform/foundation/PlistValue.hpp"

namespace {

using platform::BinaryPropertyList;
using platform::Data;
using platform::PlistValue;

PlistValue storeShaped(std::int64_t keys) {
  std::vector<std::int64_t> order(static_cast<std::size_t>(keys));
  for (std::int64_t i = 0; i < keys; ++i) order[static_cast<std::size_t>(i)] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  PlistValue::Dictionary dictionary;
  for (std::int64_t i : order) {
    const std::string key = "app.setting." + std::to_string(i);
    switch (i % 4) {
      case 0:
        dictionary.emplace(key, PlistValue(static_cast<long long>(i)));
        break;
      case 1:
        dictionary.emplace(key, PlistValue(0.5 * static_cast<double>(i)));
        break;
      case 2:
        dictionary.emplace(key, PlistValue("value " + std::to_string(i)));
        break;
      default:
        dictionary.emplace(key, PlistValue(PlistValue::Array{PlistValue(true), PlistValue(i % 7)}));
    }
  }
  return PlistValue(std::move(dictionary));
}

void perKey(benchmark::State& state) {
  state.counters["per_key"] = benchmark::Counter(
      static_cast<double>(state.range(0)),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Store sizes from 10,000 to 640,000 keys.
void storeSizes(benchmark::internal::Benchmark* benchmark) {
  for (std::int64_t keys : {10000, 40000, 160000, 640000}) benchmark->Arg(keys);
  benchmark->Unit(benchmark::kMillisecond);
}

void BM_BinaryEncode(benchmark::State& state) {
  const PlistValue value = storeShaped(state.range(0));
  for (auto _ : state) {
    auto bytes = BinaryPropertyList::encode(value);
    benchmark::DoNotOptimize(bytes);
  }
  perKey(state);
}
BENCHMARK(BM_BinaryEncode)->Apply(storeSizes);

// The yardstick for the encoder: one walk over the same value that writes nothing (what reading
// a dictionary whose nodes lie all over memory costs by itself).
void BM_WalkOnly(benchmark::State& state) {
  const PlistValue value = storeShaped(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(value.containsNull());
  perKey(state);
}
BENCHMARK(BM_WalkOnly)->Apply(storeSizes);

void BM_BinaryDecode(benchmark::State& state) {
  const Data bytes = *BinaryPropertyList::encode(storeShaped(state.range(0)));
  for (auto _ : state) {
    auto value = PlistValue::fromPlistBytes(bytes);
    benchmark::DoNotOptimize(value);
  }
  perKey(state);
}
BENCHMARK(BM_BinaryDecode)->Arg(10000)->Arg(160000)->Unit(benchmark::kMillisecond);

void BM_XMLWriteAndRead(benchmark::State& state) {
  const PlistValue value = storeShaped(state.range(0));
  for (auto _ : state) {
    auto back = PlistValue::fromPlistBytes(Data::fromString(value.toXMLPlist()));
    benchmark::DoNotOptimize(back);
  }
  perKey(state);
}
BENCHMARK(BM_XMLWriteAndRead)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
