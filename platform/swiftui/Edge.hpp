#pragma once

#include <cstdint>

namespace platform::swiftui {

// One side of a view. Leading and trailing follow the layout direction.
enum class Edge : std::uint8_t { top = 1, leading = 2, bottom = 4, trailing = 8 };

// A set of edges, for padding and safe-area options.
struct EdgeSet {
  std::uint8_t bits = 0;

  constexpr EdgeSet() = default;
  constexpr EdgeSet(Edge edge) : bits(static_cast<std::uint8_t>(edge)) {}  // NOLINT: implicit
  constexpr explicit EdgeSet(std::uint8_t raw) : bits(raw) {}

  static constexpr EdgeSet all() { return EdgeSet(std::uint8_t{15}); }
  static constexpr EdgeSet horizontal() { return EdgeSet(std::uint8_t{2 | 8}); }
  static constexpr EdgeSet vertical() { return EdgeSet(std::uint8_t{1 | 4}); }
  static constexpr EdgeSet none() { return EdgeSet(); }

  constexpr bool contains(Edge edge) const { return bits & static_cast<std::uint8_t>(edge); }
  constexpr EdgeSet operator|(EdgeSet other) const {
    return EdgeSet(static_cast<std::uint8_t>(bits | other.bits));
  }
  friend constexpr bool operator==(EdgeSet, EdgeSet) = default;
};

constexpr EdgeSet operator|(Edge a, Edge b) { return EdgeSet(a) | EdgeSet(b); }

// Insets for the four edges, in points.
struct EdgeInsets {
  double top = 0, leading = 0, bottom = 0, trailing = 0;

  friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

}  // namespace platform::swiftui
