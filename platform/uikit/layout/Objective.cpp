/*
 * Keeps a weighted sum of symbols in a hash map, beside an ordered set of those that can still
 * lower it. set() and remove() update both together, so the two agree. The inserts and
 * substitute() go through them.
 */
#include "platform/uikit/layout/Objective.hpp"

#include <algorithm>
#include <cmath>

namespace platform::layout {

Objective::Objective(const Row& row) : constant_(row.constant()) {
  for (const auto& [symbol, coefficient] : row.cells()) set(symbol, coefficient);
}

double Objective::coefficientFor(const Symbol& symbol) const {
  auto found = cells_.find(symbol.id);
  return found == cells_.end() ? 0.0 : found->second.second;
}

void Objective::set(const Symbol& symbol, double coefficient) {
  if (coefficient == 0) {
    cells_.erase(symbol.id);
    negatives_.erase(symbol);
    return;
  }
  cells_[symbol.id] = {symbol, coefficient};
  // Dummies stay out of the set whatever their sign, so entering() never returns one.
  if (coefficient < 0 && symbol.kind != Symbol::Kind::Dummy) {
    negatives_.insert(symbol);
  } else {
    negatives_.erase(symbol);
  }
}

void Objective::insert(const Symbol& symbol, double coefficient) {
  double present = coefficientFor(symbol);
  double sum = present + coefficient;
  set(symbol, cancels(sum, std::max(std::abs(present), std::abs(coefficient))) ? 0.0 : sum);
}

void Objective::insert(const Row& row, double coefficient) {
  constant_ += row.constant() * coefficient;
  for (const auto& [symbol, c] : row.cells()) insert(symbol, c * coefficient);
}

void Objective::remove(const Symbol& symbol) {
  cells_.erase(symbol.id);
  negatives_.erase(symbol);
}

void Objective::substitute(const Symbol& symbol, const Row& row) {
  auto found = cells_.find(symbol.id);
  if (found == cells_.end()) return;
  // Copied before remove() destroys the entry `found` points to. With 1 + 2x and x = 3 - s, the
  // result is 7 - 2s.
  double coefficient = found->second.second;
  remove(symbol);
  insert(row, coefficient);
}

}  // namespace platform::layout
