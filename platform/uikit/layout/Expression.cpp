/*
 * Does arithmetic on linear expressions by appending terms and scaling coefficients. Nothing is
 * merged: x - x keeps two terms, which cancel only in value(). The free operators work on a
 * by-value copy and leave the caller's operands unchanged.
 */
#include "platform/uikit/layout/Expression.hpp"

namespace platform::layout {

double Expression::value() const {
  double sum = constant_;
  for (const auto& term : terms_) sum += term.coefficient * term.variable.value();
  return sum;
}

Expression& Expression::operator+=(const Expression& other) {
  terms_.insert(terms_.end(), other.terms_.begin(), other.terms_.end());
  constant_ += other.constant_;
  return *this;
}

// Subtracting 2x + 3 appends the term -2x and adds -3 to the constant.
Expression& Expression::operator-=(const Expression& other) { return *this += -other; }

Expression& Expression::operator*=(double factor) {
  for (auto& term : terms_) term.coefficient *= factor;
  constant_ *= factor;
  return *this;
}

Expression operator+(Expression a, const Expression& b) { return a += b; }
Expression operator-(Expression a, const Expression& b) { return a -= b; }
Expression operator-(Expression a) { return a *= -1; }
Expression operator*(Expression a, double factor) { return a *= factor; }
Expression operator*(double factor, Expression a) { return a *= factor; }
Expression operator/(Expression a, double divisor) { return a *= 1 / divisor; }

}  // namespace platform::layout
