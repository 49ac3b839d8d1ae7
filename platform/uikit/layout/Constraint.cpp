/*
 * Moves both sides into one expression compared with 0, so x <= y + 5 is stored as x - y - 5 <= 0.
 */
#include "platform/uikit/layout/Constraint.hpp"

#include <atomic>

namespace platform::layout {

namespace {
// Ids only need to be distinct, so the increment can use relaxed order.
std::atomic<std::uint64_t> nextConstraintId{1};
}  // namespace

Constraint::Constraint(const Expression& lhs, Operator op, const Expression& rhs, double s)
    : data_(std::make_shared<const Data>(
          Data{lhs - rhs, op, strength::clip(s),
               nextConstraintId.fetch_add(1, std::memory_order_relaxed)})) {}

}  // namespace platform::layout
