#pragma once

#include <cstdint>
#include <set>
#include <unordered_map>

#include "platform/uikit/layout/Row.hpp"
#include "platform/uikit/layout/Symbol.hpp"

namespace platform::layout {

// The row the simplex method minimises: constant + Σ coefficient × symbol over the parametric
// symbols. It names every error symbol of the system, so unlike the short constraint rows it is
// kept hashed, with the symbols whose coefficient is negative (the ones that can still lower it)
// in order, so that the entering symbol is found without a scan.
class Objective {
 public:
  Objective() = default;
  explicit Objective(const Row& row);

  double constant() const { return constant_; }
  double coefficientFor(const Symbol& symbol) const;
  // The lowest non-dummy symbol with a negative coefficient, or an invalid symbol.
  Symbol entering() const { return negatives_.empty() ? Symbol{} : *negatives_.begin(); }

  // Calls visit(symbol, coefficient) for each symbol of the objective, in no particular order.
  template <typename Visit>
  void forEach(Visit&& visit) const {
    for (const auto& [id, cell] : cells_) visit(cell.first, cell.second);
  }

  void insert(const Symbol& symbol, double coefficient);
  void insert(const Row& row, double coefficient);
  void remove(const Symbol& symbol);
  void substitute(const Symbol& symbol, const Row& row);

 private:
  void set(const Symbol& symbol, double coefficient);

  std::unordered_map<std::uint64_t, std::pair<Symbol, double>> cells_;
  std::set<Symbol> negatives_;
  double constant_ = 0;
};

}  // namespace platform::layout
