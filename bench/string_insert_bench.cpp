// Inserting a separator every few characters into texts of growing length; the time per
// character should stay flat as the text grows.

#include <benchmark/benchmark.h>

#include <string>

#include "Corvane/util/StringInsertExtensions.hpp"

namespace {

void insertEveryFour(benchmark::State& state) {
  const std::string text(static_cast<std::size_t>(state.range(0)), '7');
  for (auto _ : state) {
    std::string copy = text;
    corvane::insert(copy, " ", 4);
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(insertEveryFour)->RangeMultiplier(8)->Range(64, 1 << 20);

}  // namespace

BENCHMARK_MAIN();
