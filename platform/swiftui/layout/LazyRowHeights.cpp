/*
 * Keeps a running sum and count of the measured rows beside their heights, so the average and the
 * total come without walking the rows.
 */
#include "platform/swiftui/layout/LazyRowHeights.hpp"

namespace platform::swiftui {

void LazyRowHeights::fit(std::size_t count, double width) {
  if (width != width_) {
    width_ = width;
    heights_.assign(count, -1);
    sum_ = 0;
    measured_ = 0;
    widest = 0;
    return;
  }
  // Rows dropped from the end take their measurements out of the sum and count.
  while (heights_.size() > count) {
    if (heights_.back() >= 0) {
      sum_ -= heights_.back();
      --measured_;
    }
    heights_.pop_back();
  }
  heights_.resize(count, -1);
}

void LazyRowHeights::record(std::size_t index, double height) {
  // Written as a negation so that NaN is refused along with negative heights.
  if (index >= heights_.size() || !(height >= 0)) return;
  if (heights_[index] >= 0) {
    sum_ -= heights_[index];
  } else {
    ++measured_;
  }
  heights_[index] = height;
  sum_ += height;
}

double LazyRowHeights::estimate() const {
  return measured_ == 0 ? 0 : sum_ / static_cast<double>(measured_);
}

double LazyRowHeights::heightOf(std::size_t index) const {
  double h = index < heights_.size() ? heights_[index] : -1;
  return h >= 0 ? h : estimate();
}

// With 10 and 20 measured out of 4 rows: 30 + 15 * 2 = 60.
double LazyRowHeights::total() const {
  return sum_ + estimate() * static_cast<double>(heights_.size() - measured_);
}

}  // namespace platform::swiftui
