/*
 * Keeps a per-thread stack of environments, pushed and popped by EnvironmentScope, and works out
 * fonts and colours from the values set or their defaults.
 */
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

Font EnvironmentValues::resolvedFont() const {
  Font base = font.value_or(Font::body());
  return bold ? base.bold() : base;
}

Color EnvironmentValues::resolve(const Color& color) const {
  if (color.name() == std::optional<std::string>("accentColor")) {
    // An unchanged accent returns the colour as it is, which already resolves to the default tint.
    // Otherwise the requested fade carries over: accentColor() at 0.5 under a red accent becomes
    // red at 0.5.
    return accentColor.name() == std::optional<std::string>("accentColor")
               ? color
               : accentColor.opacity(color.resolve().opacity);
  }
  return color;
}

Color EnvironmentValues::resolvedForeground() const {
  return resolve(foregroundStyle.value_or(Color::primary()));
}

EnvironmentScope::EnvironmentScope(const EnvironmentValues& environment) {
  environmentStack.push_back(environment);
}

// This pops whatever is on top, so guards must end in reverse order, on the thread that made them.
EnvironmentScope::~EnvironmentScope() { environmentStack.pop_back(); }

}  // namespace platform::swiftui
