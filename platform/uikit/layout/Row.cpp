/*
 * Edits one linear row whose cells are a vector sorted by symbol. Lookups are binary searches, and
 * single-cell changes keep the order. The solveFor() pair rearranges the row as an equation,
 * giving the expression that substitute() puts into other rows.
 */
#include "platform/uikit/layout/Row.hpp"

#include <algorithm>
#include <cmath>

namespace platform::layout {

std::vector<Row::Cell>::iterator Row::find(const Symbol& symbol) {
  return std::lower_bound(cells_.begin(), cells_.end(), symbol,
                          [](const Cell& cell, const Symbol& s) { return cell.first < s; });
}

double Row::coefficientFor(const Symbol& symbol) const {
  auto it = std::lower_bound(cells_.begin(), cells_.end(), symbol,
                             [](const Cell& cell, const Symbol& s) { return cell.first < s; });
  return it != cells_.end() && it->first == symbol ? it->second : 0.0;
}

void Row::insert(const Symbol& symbol, double coefficient) {
  auto it = find(symbol);
  if (it != cells_.end() && it->first == symbol) {
    double sum = it->second + coefficient;
    if (cancels(sum, std::max(std::abs(it->second), std::abs(coefficient)))) {
      cells_.erase(it);
    } else {
      it->second = sum;
    }
    return;
  }
  // `it` is the lower bound, so inserting there keeps the order that the merge in insertExcept()
  // relies on.
  if (coefficient != 0) cells_.insert(it, {symbol, coefficient});
}

void Row::remove(const Symbol& symbol) {
  auto it = find(symbol);
  if (it != cells_.end() && it->first == symbol) cells_.erase(it);
}

void Row::reverseSign() {
  constant_ = -constant_;
  for (auto& cell : cells_) cell.second = -cell.second;
}

// The symbol must be in the cells, as its coefficient is the divisor. Solving 0 = 6 + 2x - 4y for
// x uses factor -0.5 and gives x = -3 + 2y.
void Row::solveFor(const Symbol& symbol) {
  auto it = find(symbol);
  double factor = -1.0 / it->second;
  cells_.erase(it);
  constant_ *= factor;
  for (auto& cell : cells_) cell.second *= factor;
}

void Row::solveFor(const Symbol& lhs, const Symbol& rhs) {
  // Turns `lhs = row` into `0 = row - lhs`: a = 4 - 2b ends as b = 2 - 0.5a.
  insert(lhs, -1.0);
  solveFor(rhs);
}

void Row::substitute(const Symbol& symbol, const Row& row) {
  substitute(
      symbol, row, [](const Symbol&) {}, [](const Symbol&) {});
}

}  // namespace platform::layout
