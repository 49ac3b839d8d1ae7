#pragma once

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/uikit/layout/Symbol.hpp"

namespace platform::layout {

// Whether `sum`, the sum of two terms of magnitudes up to `magnitude`, is what is left of their
// cancelling out: rounding leaves a few units in the last place of the terms, whatever their size,
// so the test is relative (an absolute one drops real coefficients next to small ones, or keeps
// noise next to large ones).
inline bool cancels(double sum, double magnitude) {
  return sum == 0 || (sum < 0 ? -sum : sum) <= 1e-10 * magnitude;
}

// One row of the tableau: constant + Σ coefficient × symbol. As a basic row it gives the value
// of its basic symbol; while a constraint is being added it is an expression equal to zero.
// Cells stay sorted by symbol and never hold a (near) zero coefficient.
class Row {
 public:
  using Cell = std::pair<Symbol, double>;

  explicit Row(double constant = 0) : constant_(constant) {}

  double constant() const { return constant_; }
  const std::vector<Cell>& cells() const { return cells_; }
  double coefficientFor(const Symbol& symbol) const;

  // Adds `value` to the constant and returns the new constant.
  double add(double value) { return constant_ += value; }
  // Adds coefficient × symbol.
  void insert(const Symbol& symbol, double coefficient = 1);
  // Adds coefficient × (the other row).
  void insert(const Row& other, double coefficient = 1) {
    insert(
        other, coefficient, [](const Symbol&) {}, [](const Symbol&) {});
  }
  // The same, reporting each symbol that enters the cells and each that cancels out of them.
  // Both rows are sorted, so this is one merge.
  template <typename Appeared, typename Vanished>
  void insert(const Row& other, double coefficient, Appeared&& appeared, Vanished&& vanished) {
    insertExcept(Symbol{}, other, coefficient, appeared, vanished);
  }
  // Replaces `symbol` by the expression `row` in one merge, reporting cells as insert() does.
  template <typename Appeared, typename Vanished>
  void substitute(const Symbol& symbol, const Row& row, Appeared&& appeared, Vanished&& vanished) {
    double coefficient = coefficientFor(symbol);
    if (coefficient != 0) insertExcept(symbol, row, coefficient, appeared, vanished);
  }
  void remove(const Symbol& symbol);
  void reverseSign();

  // Rewrites `0 = row` as `symbol = row'`: the symbol leaves the cells.
  void solveFor(const Symbol& symbol);
  // Rewrites `lhs = row` as `rhs = row'`, for a pivot between two symbols.
  void solveFor(const Symbol& lhs, const Symbol& rhs);
  // Replaces `symbol` by the expression `row` wherever it appears.
  void substitute(const Symbol& symbol, const Row& row);

 private:
  std::vector<Cell>::iterator find(const Symbol& symbol);
  // Adds coefficient × `other` and drops the cell of `skipped` (an invalid symbol: none).
  template <typename Appeared, typename Vanished>
  void insertExcept(const Symbol& skipped, const Row& other, double coefficient,
                    Appeared&& appeared, Vanished&& vanished) {
    constant_ += other.constant_ * coefficient;
    // Merged into a buffer kept from one merge to the next: rows are rewritten all the time, and
    // a fresh allocation each time is a large part of the cost.
    static thread_local std::vector<Cell> merged;
    merged.clear();
    merged.reserve(cells_.size() + other.cells_.size());
    auto mine = cells_.begin();
    auto keep = [&](const Cell& cell) {
      if (!(cell.first == skipped)) merged.push_back(cell);
    };
    for (const auto& [symbol, c] : other.cells_) {
      while (mine != cells_.end() && mine->first < symbol) keep(*mine++);
      double added = c * coefficient;
      if (mine != cells_.end() && mine->first == symbol) {
        double sum = mine->second + added;
        if (cancels(sum, std::max(std::abs(mine->second), std::abs(added)))) {
          vanished(symbol);
        } else {
          merged.emplace_back(symbol, sum);
        }
        ++mine;
      } else if (added != 0) {
        merged.emplace_back(symbol, added);
        appeared(symbol);
      }
    }
    while (mine != cells_.end()) keep(*mine++);
    cells_.swap(merged);
  }

  std::vector<Cell> cells_;
  double constant_ = 0;
};

}  // namespace platform::layout
