#include "platform/swiftui/EnvironmentValues.hpp"

#include <deque>

namespace platform::swiftui {

namespace {
// A deque: pushing for a nested evaluation leaves the references current() gave out valid.
thread_local std::deque<EnvironmentValues> environmentStack;
}  // namespace

const EnvironmentValues& EnvironmentValues::current() {
  static thread_local const EnvironmentValues defaults;
  return environmentStack.empty() ? defaults : environmentStack.back();
}

EnvironmentScope::EnvironmentScope(const EnvironmentValues& environment) {
  environmentStack.push_back(environment);
}

EnvironmentScope::~EnvironmentScope() { environmentStack.pop_back(); }

}  // namespace platform::swiftui
