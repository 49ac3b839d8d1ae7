#include "platform/swiftui/EnvironmentValues.hpp"

#include <vector>

namespace platform::swiftui {

namespace {
thread_local std::vector<EnvironmentValues> environmentStack;
}

const EnvironmentValues& EnvironmentValues::current() {
  static thread_local const EnvironmentValues defaults;
  return environmentStack.empty() ? defaults : environmentStack.back();
}

EnvironmentScope::EnvironmentScope(const EnvironmentValues& environment) {
  environmentStack.push_back(environment);
}

EnvironmentScope::~EnvironmentScope() { environmentStack.pop_back(); }

}  // namespace platform::swiftui
