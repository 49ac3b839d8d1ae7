#pragma once

#include <cstdint>
#include <memory>

#include "platform/uikit/layout/Expression.hpp"
#include "platform/uikit/layout/Strength.hpp"

namespace platform::layout {

// expression <op> 0, with a strength. Made from two sides: Constraint(lhs, op, rhs) means
// lhs <op> rhs. Copies share one identity, by which the solver adds and removes it.
class Constraint {
 public:
  enum class Operator { LessOrEqual, Equal, GreaterOrEqual };

  Constraint(const Expression& lhs, Operator op, const Expression& rhs,
             double strength = strength::required);

  const Expression& expression() const { return data_->expression; }
  Operator op() const { return data_->op; }
  double strength() const { return data_->strength; }
  bool isRequired() const { return strength::isRequired(data_->strength); }

  bool operator==(const Constraint& other) const { return data_ == other.data_; }
  bool operator<(const Constraint& other) const { return data_->id < other.data_->id; }
  std::uint64_t id() const { return data_->id; }
  struct Hash {
    std::size_t operator()(const Constraint& c) const { return static_cast<std::size_t>(c.id()); }
  };

 private:
  struct Data {
    Expression expression;
    Operator op;
    double strength;
    std::uint64_t id;
  };
  std::shared_ptr<const Data> data_;
};

}  // namespace platform::layout
