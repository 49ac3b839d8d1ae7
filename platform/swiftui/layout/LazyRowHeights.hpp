#pragma once

#include <cstddef>
#include <vector>

namespace platform::swiftui {

// The heights of the rows of one lazy container measured so far, kept across layouts: rows not
// built are estimated from them, and the estimate improves as rows are measured. Measurements
// belong to one width: a new width forgets them.
struct LazyRowHeights {
  // Makes room for `count` rows at `width` (forgetting everything when the width changed).
  void fit(std::size_t count, double width);
  // Row `index` measured at `height`.
  void record(std::size_t index, double height);
  // The measured height of row `index`, or the estimate.
  double heightOf(std::size_t index) const;
  // The average of the measured rows (0 when none is).
  double estimate() const;
  std::size_t measuredCount() const { return measured_; }
  // The sum of the heights of all rows (estimated where not measured).
  double total() const;
  double widest = 0;

 private:
  double width_ = -1;
  std::vector<double> heights_;  // negative: not measured
  double sum_ = 0;
  std::size_t measured_ = 0;
};

}  // namespace platform::swiftui
