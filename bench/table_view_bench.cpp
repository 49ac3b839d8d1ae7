// A long table (100,000 rows of standard cells): its first layout, which should build about a
// screenful of cells rather than one per row, and scrolling one screen further, which should
// take the cells that left the screen for the rows that come into it. The counter "cells" is
// the number of cells the data source was asked for per iteration.

#include <benchmark/benchmark.h>

#include <memory>

#include "platform/uikit/UITableView.hpp"

namespace {

using platform::NSIndexPath;
using platform::UITableView;
using platform::UITableViewCell;

struct Rows : platform::UITableViewDataSource {
  explicit Rows(long count) : count(count) {}
  long tableViewNumberOfRowsInSection(UITableView&, long) override { return count; }
  std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView&,
                                                                  const NSIndexPath&) override {
    ++asked;
    return UITableViewCell::makeWithStyle(platform::UITableViewCellStyle::Default, "row");
  }
  long count;
  long asked = 0;
};

void BM_FirstLayout(benchmark::State& state) {
  auto rows = std::make_shared<Rows>(state.range(0));
  for (auto _ : state) {
    auto table = UITableView::make({0, 0, 390, 844});
    table->setDataSource(rows);
    table->layoutIfNeeded();
    benchmark::DoNotOptimize(table->contentSize());
  }
  state.counters["cells"] =
      static_cast<double>(rows->asked) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FirstLayout)->Arg(1000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_ScrollOneScreen(benchmark::State& state) {
  auto rows = std::make_shared<Rows>(100'000);
  auto table = UITableView::make({0, 0, 390, 844});
  table->setDataSource(rows);
  table->layoutIfNeeded();
  rows->asked = 0;
  double offset = 0;
  for (auto _ : state) {
    offset += 844;
    if (offset > 100'000 * 44.0 - 844) offset = 0;
    table->setContentOffset({0, offset});
    table->layoutIfNeeded();
  }
  state.counters["cells"] =
      static_cast<double>(rows->asked) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ScrollOneScreen)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
