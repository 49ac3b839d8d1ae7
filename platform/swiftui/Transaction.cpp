/*
 * Keeps a stack of animations per thread, pushed around each body, so other threads do not see
 * them.
 */
#include "platform/swiftui/Transaction.hpp"

#include <vector>

namespace platform::swiftui {

namespace {

// Nested bodies: the innermost one's animation holds.
thread_local std::vector<std::optional<Animation>> transactions;

}  // namespace

void withAnimation(const std::optional<Animation>& animation, const std::function<void()>& body) {
  transactions.push_back(animation);
  // Pops on unwinding too, so a throwing body leaves no stale animation behind.
  struct Pop {
    ~Pop() { transactions.pop_back(); }
  } pop;
  if (body) body();
}

void withAnimation(const std::function<void()>& body) {
  withAnimation(Animation::defaultAnimation(), body);
}

std::optional<Animation> currentTransactionAnimation() {
  // An inner nullopt hides an outer animation.
  return transactions.empty() ? std::nullopt : transactions.back();
}

}  // namespace platform::swiftui
