#pragma once

#include <utility>
#include <vector>

#include "platform/uikit/layout/Variable.hpp"

namespace platform::layout {

// A linear expression: Σ coefficient × variable + constant. Built with the arithmetic operators
// (`2 * x + y - 10`); terms of one variable are kept separately and merged by the solver.
class Expression {
 public:
  struct Term {
    Variable variable;
    double coefficient;
  };

  Expression(double constant = 0) : constant_(constant) {}        // NOLINT: numbers are expressions
  Expression(const Variable& variable, double coefficient = 1) {  // NOLINT: so are variables
    terms_.push_back({variable, coefficient});
  }

  const std::vector<Term>& terms() const { return terms_; }
  double constant() const { return constant_; }
  // The expression's value from the variables' current values.
  double value() const;

  Expression& operator+=(const Expression& other);
  Expression& operator-=(const Expression& other);
  Expression& operator*=(double factor);

 private:
  std::vector<Term> terms_;
  double constant_ = 0;
};

Expression operator+(Expression a, const Expression& b);
Expression operator-(Expression a, const Expression& b);
Expression operator-(Expression a);
Expression operator*(Expression a, double factor);
Expression operator*(double factor, Expression a);
Expression operator/(Expression a, double divisor);

}  // namespace platform::layout
