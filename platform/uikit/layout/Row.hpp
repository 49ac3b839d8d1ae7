#pragma once

#include <utility>
#include <vector>

#include "platform/uikit/layout/Symbol.hpp"

namespace platform::layout {

bool nearZero(double value);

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
    constant_ += other.constant_ * coefficient;
    std::vector<Cell> merged;
    merged.reserve(cells_.size() + other.cells_.size());
    auto mine = cells_.begin();
    for (const auto& [symbol, c] : other.cells_) {
      while (mine != cells_.end() && mine->first < symbol) merged.push_back(*mine++);
      double added = c * coefficient;
      if (mine != cells_.end() && mine->first == symbol) {
        double sum = mine->second + added;
        if (nearZero(sum)) {
          vanished(symbol);
        } else {
          merged.emplace_back(symbol, sum);
        }
        ++mine;
      } else if (!nearZero(added)) {
        merged.emplace_back(symbol, added);
        appeared(symbol);
      }
    }
    merged.insert(merged.end(), mine, cells_.end());
    cells_ = std::move(merged);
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

  std::vector<Cell> cells_;
  double constant_ = 0;
};

}  // namespace platform::layout
