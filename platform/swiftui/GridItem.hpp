#pragma once

#include <optional>

#include "platform/swiftui/Alignment.hpp"

namespace platform::swiftui {

// One column of a lazy vertical grid: a fixed width, a flexible width between bounds (sharing
// what the fixed columns leave), or adaptive (as many columns of at least `minimum` as fit).
struct GridItem {
  enum class Kind { fixed, flexible, adaptive };
  struct Size {
    Kind kind = Kind::flexible;
    double minimum = 10;
    double maximum = 1e300;  // infinity
    static Size fixed(double width) { return {Kind::fixed, width, width}; }
    static Size flexible(double minimum = 10, double maximum = 1e300) {
      return {Kind::flexible, minimum, maximum};
    }
    static Size adaptive(double minimum, double maximum = 1e300) {
      return {Kind::adaptive, minimum, maximum};
    }
  };

  Size size = Size::flexible();
  // Space after this column (the platform's default, 8, when unset).
  std::optional<double> spacing = std::nullopt;
  std::optional<Alignment> alignment = std::nullopt;
};

}  // namespace platform::swiftui
